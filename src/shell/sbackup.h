// SPDX-License-Identifier: GPL-3.0-or-later
// The backup window: taking a backup and restoring one.
#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace fjk {

class AppContext;

// Closes every window of the program; false when one refused (a record
// that could not be saved), and nothing is replaced then.
using CloseAllWindows = std::function<bool()>;

// "Sikkerhedskopi": the folder for backups (remembered), the backups in it,
// taking a backup now and restoring a chosen one.
class SBackup final : public QDialog
{
    Q_OBJECT
public:
    SBackup(AppContext &ctx, CloseAllWindows closeAll, QWidget *parent = nullptr);
    void takeBackup();
    void restoreSelected();
    void restoreFromFile(const QString &path);
    void refresh();

private:
    AppContext &m_ctx;
    CloseAllWindows m_closeAll;
    QLineEdit *m_folder;
    QListWidget *m_list;
    QPushButton *m_restore;
};

} // namespace fjk
