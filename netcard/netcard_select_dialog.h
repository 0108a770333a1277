#pragma once

#include "netcard_info.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class NetCardItem;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The dialog in which the user chooses the interface to search on: one row per
// interface, exactly one row checked once any is.
class NetCardSelectDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetCardSelectDialog)

public:
    explicit NetCardSelectDialog(QWidget *parent = nullptr);

    void setNetCardList(const QList<NETCARD_INFO> &list);
    // Address list of the first checked row, else of the last row; empty
    // when there are no rows.
    QStringList getSelectedIpList();

public Q_SLOTS:
    void onOkButtonClicked();
    void onCancelButtonClicked();
    void onItemToggled(bool);

private:
    int mCardCount = 0;
    QScrollArea *mCardScrollArea = nullptr;
    QWidget *mCardContainer = nullptr;
    QVBoxLayout *mCardLayout = nullptr;
    QPushButton *mOkButton = nullptr;
    QPushButton *mCancelButton = nullptr;
    QList<NetCardItem *> mCardItemList;
};
