// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the picture viewer SPICTURE.

#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QTimer;

namespace fjk {

class AppContext;

// SPICTURE: shows one picture, or the pictures of a slideshow one after the
// other, on a black window opened maximised and modal. What it shows comes
// from the context's viewer request.
class SPICTURE final : public QDialog
{
    Q_OBJECT

public:
    explicit SPICTURE(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SPICTURE)

    // Position (1-based) of the next slide to show.
    [[nodiscard]] int slideIndex() const { return m_slideIndex; }
    [[nodiscard]] QTimer *timer() const { return m_timer; }
    [[nodiscard]] QLabel *image() const { return m_image; }
    // True while the picture shown is the error picture.
    [[nodiscard]] bool showsErrorPicture() const { return m_showsError; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    void FormShowPicture();
    void FormShowSlideshow();
    void Timer1_Timer();
    void clicked();
    void load(const QString &path);
    [[nodiscard]] QSize room() const;

    AppContext &m_ctx;
    QLabel *m_image = nullptr;
    QTimer *m_timer = nullptr;
    int m_slideIndex = 1;
    bool m_showsError = false;
};

} // namespace fjk
