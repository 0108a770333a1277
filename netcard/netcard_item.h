#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QRadioButton;

// One row of the selection dialog: a radio button with the interface's name
// and a label with the address that stands for it.
class NetCardItem : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetCardItem)

public:
    NetCardItem(const QString &name, const QStringList &ipList, QWidget *parent = nullptr);

    QStringList getIpList() const;
    bool isChecked() const;
    void setChecked(bool checked);

Q_SIGNALS:
    void cardToggled(bool);

private:
    QString mName;
    QStringList mIpList;
    QRadioButton *mRadioButton = nullptr;
    QLabel *mAddressLabel = nullptr;
};
