#pragma once

#include "device_info.h"

#include <QWidget>

class ZLabel;

// One row of the device list, 680 x 60: product, role and version above,
// MAC and IPv4 address below, and a "Manage Device" link to the device's web
// interface on the right.
class DeviceItem : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceItem)

public:
    explicit DeviceItem(QWidget *parent = nullptr);
    ~DeviceItem() override;

    void setDeviceInfo(DEVICE_INFO info);
    // True when the row already shows exactly what `info` would make it show.
    bool showsDeviceInfo(const DEVICE_INFO &info) const;

private:
    ZLabel *mRoleLabel = nullptr;
    ZLabel *mProductLabel = nullptr;
    ZLabel *mVersionLabel = nullptr;
    ZLabel *mMacLabel = nullptr;
    ZLabel *mIpLabel = nullptr;
    ZLabel *mLinkLabel = nullptr;
};
