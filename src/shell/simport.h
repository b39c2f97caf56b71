// SPDX-License-Identifier: GPL-3.0-or-later
// The import window: contacts from CSV or vCard, previewed before they are stored.
#pragma once

#include "exchange.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace fjk {

class AppContext;

// "Importer": contacts from CSV or vCard, with a preview and the possible
// duplicates before anything is written.
class SImport final : public QDialog
{
    Q_OBJECT
public:
    explicit SImport(AppContext &ctx, QWidget *parent = nullptr);
    void read();
    void run();
    // Contacts written while the window was open.
    [[nodiscard]] int imported() const { return m_imported; }

private:
    void showRead(const QString &path);
    AppContext &m_ctx;
    int m_imported = 0;
    QLineEdit *m_file;
    QTableWidget *m_preview;
    QLabel *m_info;
    QListWidget *m_duplicates;
    QListWidget *m_cleaned;
    QCheckBox *m_includeDuplicates;
    QPushButton *m_import;
    Exchange::ContactImport m_read;
};

} // namespace fjk
