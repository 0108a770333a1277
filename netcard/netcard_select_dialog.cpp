#include "netcard_select_dialog.h"

#include "netcard_item.h"

#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const int kRowPitch = 40;
const int kContainerWidth = 460;

} // namespace

NetCardSelectDialog::NetCardSelectDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Select avaliable NIC"));
    setFixedSize(500, 210);
    mCardCount = 0;

    mCardScrollArea = new QScrollArea(this);
    mCardScrollArea->setGeometry(10, 30, 480, 130);

    mCardContainer = new QWidget;
    mCardContainer->setFixedSize(kContainerWidth, mCardCount * kRowPitch);
    mCardContainer->setContentsMargins(0, 0, 0, 0);
    mCardLayout = new QVBoxLayout;
    mCardContainer->setLayout(mCardLayout);
    mCardScrollArea->setWidget(mCardContainer);

    mOkButton = new QPushButton(tr("OK"), this);
    mOkButton->setGeometry(140, 170, 110, 30);
    connect(mOkButton, &QPushButton::clicked, this, &NetCardSelectDialog::onOkButtonClicked);

    mCancelButton = new QPushButton(tr("Cancel"), this);
    mCancelButton->setGeometry(270, 170, 110, 30);
    connect(mCancelButton, &QPushButton::clicked, this, &NetCardSelectDialog::onCancelButtonClicked);

    // Title bar with a close button only: no minimise, maximise or help.
    setWindowFlags(Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);

    const QString logoFile = QStringLiteral("./resource/logo.png");
    // Without the file the dialog keeps the application's icon, which the
    // program takes from its built-in copy.
    if (QFile::exists(logoFile))
        setWindowIcon(QIcon(logoFile));
}

void NetCardSelectDialog::setNetCardList(const QList<NETCARD_INFO> &list)
{
    for (NetCardItem *oldItem : std::as_const(mCardItemList)) {
        mCardLayout->removeWidget(oldItem);
        oldItem->hide();
        oldItem->deleteLater();
    }

    mCardCount = list.size();
    mCardItemList.clear();

    // Physical interfaces come first, so this checks the first row when any
    // physical interface is offered.
    bool noPhysicalChecked = true;
    for (const NETCARD_INFO &card : list) {
        auto *item = new NetCardItem(card.name, card.ipList);
        // Checked before the connection, so it does not reach onItemToggled.
        if (card.isPhysical && noPhysicalChecked) {
            item->setChecked(true);
            noPhysicalChecked = false;
        }
        connect(item, &NetCardItem::cardToggled, this, &NetCardSelectDialog::onItemToggled);
        mCardItemList.append(item);
        mCardLayout->addWidget(item);
    }

    mCardContainer->setFixedHeight(mCardCount * kRowPitch);
}

QStringList NetCardSelectDialog::getSelectedIpList()
{
    for (const NetCardItem *item : std::as_const(mCardItemList)) {
        if (item->isChecked())
            return item->getIpList();
    }
    if (mCardItemList.isEmpty())
        return QStringList();
    return mCardItemList.last()->getIpList();
}

void NetCardSelectDialog::onOkButtonClicked()
{
    done(1);
}

void NetCardSelectDialog::onCancelButtonClicked()
{
    done(0);
}

void NetCardSelectDialog::onItemToggled(bool)
{
    const auto *sendingItem = qobject_cast<NetCardItem *>(sender());
    // The changes below emit toggled again; without the disconnection they
    // would come straight back into this handler.
    for (NetCardItem *item : std::as_const(mCardItemList)) {
        disconnect(item, &NetCardItem::cardToggled, this, &NetCardSelectDialog::onItemToggled);
        item->setChecked(item == sendingItem);
        connect(item, &NetCardItem::cardToggled, this, &NetCardSelectDialog::onItemToggled);
    }
}
