#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// How large the program draws its windows: each K times its designed size, the form, its text
// and its plots, so that a class can read it from the back of the room. Every scale is whole,
// so that every line and block stays sharp. The level set by the keys is kept for the next
// start in the desktop's settings.
class TZoom : public QObject {
    Q_OBJECT

public:
    static constexpr int Fewest = 1;
    static constexpr int Most = 4;

    // The program's one zoom, which every window follows.
    static TZoom& Program();

    int Level() const { return m_level; }
    // Sets the level, within Fewest .. Most, for every window; a level set this way is kept
    // for the next start.
    void Set(int level);
    // Sets the level for this run alone, as the command line does.
    void Use(int level);
    // The level kept by the last run that set one; Fewest when none did.
    static int Kept();
    // The largest level, at most `level`, at which a window of this designed size, with a
    // frame that adds `frame`, fits an area of the size given; Fewest when none does.
    static int Fitting(int level, QSize designed, QSize frame, QSize available);

signals:
    void changed(int level);

private:
    int m_level = Fewest;
};

// Makes `window` follow the program's zoom: its controls where the form put them, their fonts
// and the margins of its layouts, its plots' blocks and its own size, all K times as large.
// Called once the window's form is set up; the designed sizes are read at zoom 1.
void FollowZoom(QWidget& window);

// A window that lays out its controls anew calls this once it has set them at their designed
// places and given its designed size: the zoom takes them as designed and scales them. A
// window that does not follow the zoom just takes that size.
void ZoomLaidOut(QWidget& window, QSize designed);

// The items that zoom in (Ctrl++ and Ctrl+=), zoom out (Ctrl+-) and go back to the designed
// size (Ctrl+0), added to `owner`'s actions with shortcuts that work whatever control of its
// window has the focus.
void AddZoomActions(QWidget& owner);
