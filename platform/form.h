#pragma once

#include <QPoint>
#include <QWidget>

// A top-level window in the classic look: button-face background and the small sans-serif
// font. Closing it asks the application to end, which happens once the handler that is running
// (if any) has returned; until then the window stays on the screen.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // Puts the window, frame included, at `designed`, or as near to it as keeps it on the
    // available area of its screen (see FitOnScreen). A window manager frames the window only
    // once it is shown, so the window is placed again when its frame becomes known.
    void MoveOnScreen(QPoint designed);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FitFrameOnScreen();

    QPoint m_designedPos;
    bool m_placing = false;
};
