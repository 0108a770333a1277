#include "device_item.h"

#include "zlabel.h"
#include "zseparator.h"

namespace {

QString roleText(bool isMaster)
{
    return isMaster ? QStringLiteral("- Master") : QStringLiteral("- Slave");
}

// The label of a received value shows it as plain text: a device must not be
// able to put markup, images or links into the window.
ZLabel *addValueLabel(QWidget *row, const QRect &geometry)
{
    auto *label = new ZLabel(row);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void addCaption(QWidget *row, const QString &text, const QRect &geometry)
{
    auto *label = new ZLabel(text, row);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

DeviceItem::DeviceItem(QWidget *parent)
    : QWidget(parent)
{
    mProductLabel = addValueLabel(this, QRect(80, 0, 100, 30));
    mRoleLabel = addValueLabel(this, QRect(180, 0, 100, 30));
    addCaption(this, QStringLiteral("Version : "), QRect(280, 0, 80, 30));
    mVersionLabel = addValueLabel(this, QRect(360, 0, 80, 30));
    addCaption(this, QStringLiteral("MAC:"), QRect(80, 30, 50, 30));
    mMacLabel = addValueLabel(this, QRect(130, 30, 150, 30));
    addCaption(this, QStringLiteral("IPv4 : "), QRect(280, 30, 50, 30));
    mIpLabel = addValueLabel(this, QRect(330, 30, 120, 30));

    mLinkLabel = new ZLabel(this);
    mLinkLabel->setTextFormat(Qt::RichText);
    mLinkLabel->setGeometry(500, 0, 150, 60);
    mLinkLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mLinkLabel->setOpenExternalLinks(true);

    auto *separator = new ZSeparator(this);
    separator->setGeometry(0, 59, 680, 1);

    setDeviceInfo(DEVICE_INFO());
    resize(680, 60);
}

DeviceItem::~DeviceItem() = default;

void DeviceItem::setDeviceInfo(DEVICE_INFO info)
{
    // The link's only variable part is the address in the host-address type's
    // own text form, never a received string, so it cannot carry markup.
    const QString address = info.hostAddress.toString();
    mProductLabel->setText(info.product);
    mRoleLabel->setText(roleText(info.isMaster));
    mVersionLabel->setText(info.version);
    mMacLabel->setText(info.mac);
    mIpLabel->setText(address);
    mLinkLabel->setText(QStringLiteral("<a href=\"https://") + address
                        + QStringLiteral("\">Manage Device"));
}

bool DeviceItem::showsDeviceInfo(const DEVICE_INFO &info) const
{
    return mProductLabel->text() == info.product && mVersionLabel->text() == info.version
        && mMacLabel->text() == info.mac && mRoleLabel->text() == roleText(info.isMaster)
        && mIpLabel->text() == info.hostAddress.toString();
}
