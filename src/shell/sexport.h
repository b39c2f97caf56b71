// SPDX-License-Identifier: GPL-3.0-or-later
// The export window: a collection to CSV, contacts also to vCard.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

namespace fjk {

class AppContext;

// "Eksporter": a collection to CSV, contacts also to vCard.
class SExport final : public QDialog
{
    Q_OBJECT
public:
    explicit SExport(AppContext &ctx, QWidget *parent = nullptr);
    void run();

private:
    void collectionChanged();
    void formatChanged();
    void browse();
    [[nodiscard]] QString extension() const;
    [[nodiscard]] QString suggestedFile(const QString &folder) const;
    AppContext &m_ctx;
    QComboBox *m_collection;
    QComboBox *m_format;
    QLineEdit *m_file;
    QString m_suggested;        // the name the window offered, while the user has not typed another
    QString m_replaceConfirmed; // chosen in the save-file dialog, which asked before replacing it
};

} // namespace fjk
