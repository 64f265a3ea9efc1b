#pragma once

#include <QWidget>

// A top-level window in the classic look: button-face background and the small sans-serif
// font. Closing it asks the application to end, which happens once the handler that is running
// (if any) has returned; until then the window stays on the screen.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};
