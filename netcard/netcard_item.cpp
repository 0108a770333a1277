/*
 * Builds one fixed-size selection row: a radio button with the interface name, whose toggles are
 * re-emitted as cardToggled, and a label showing the last address of the list.
 */
#include "netcard_item.h"

#include <QLabel>
#include <QRadioButton>

NetCardItem::NetCardItem(const QString &name, const QStringList &ipList, QWidget *parent)
    : QWidget(parent)
    , mName(name)
    , mIpList(ipList)
{
    setFixedSize(460, 30);

    mRadioButton = new QRadioButton(mName, this);
    mRadioButton->setGeometry(0, 0, 300, 30);
    mRadioButton->setChecked(false);
    connect(mRadioButton, &QRadioButton::toggled, this, &NetCardItem::cardToggled);

    // An empty list, or an empty last address, shows "No IP" instead.
    const QString address = mIpList.isEmpty() ? QString() : mIpList.last();
    mAddressLabel = new QLabel(address.isEmpty() ? tr("No IP") : address, this);
    mAddressLabel->setGeometry(310, 0, 150, 30);
    mAddressLabel->setWordWrap(true);
    mAddressLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QStringList NetCardItem::getIpList() const
{
    return mIpList;
}

bool NetCardItem::isChecked() const
{
    return mRadioButton->isChecked();
}

void NetCardItem::setChecked(bool checked)
{
    mRadioButton->setChecked(checked);
}
