// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRect>
#include <Qt>

#include <functional>
#include <optional>

class QBackingStore;
class QByteArray;
class QRegion;
class QWindow;

namespace quillo {

// What our windows need from the window system beyond what Qt does by itself: where they go, which input
// they take, and where the pointer is. The composition root makes the backend of the running session and
// hands it to what makes windows; a session without a backend gets PlainWindowSystem (Qt alone, no
// compositor). A backend that cannot place our windows (PlatformCapabilities::placeOwnWindows) answers
// each placement with the nearest thing it offers.
class WindowSystem
{
public:
    // How a panel sits among other windows.
    enum class Panel {
        ordinary,     // a floating panel above other programs' windows
        aboveCover,   // a panel that must stay above a window covering a display (the overlay)
        clickThrough, // a panel that never takes the pointer or the keyboard
    };
    // How takeInput ended.
    enum class InputGrant {
        held,            // the keyboard, and the pointer when asked for, are ours
        keyboardRefused, // another program holds the keyboard and kept it through every try
        pointerRefused,  // another program holds the pointer and kept it through every try
        unsupported,     // this session has no grabs (a Wayland compositor, Qt's offscreen platform): the
                         // window takes input by focus, if at all
    };
    // Answers takeInput once.
    using InputAnswer = std::function<void(InputGrant grant)>;

    virtual ~WindowSystem() = default;
    // Whether a compositor draws translucent windows right now.
    virtual bool compositorActive() const = 0;
    // Whether a panel goes where its geometry says (a Wayland compositor places toplevels itself).
    virtual bool placesPanels() const { return true; }
    // Whether a whole window's opacity can be set (a Wayland compositor takes none from its clients).
    virtual bool setsWindowOpacity() const { return true; }
    // Keeps the window on every workspace, out of the taskbar and pager, out of window cycling and out of
    // our own screen captures.
    virtual void makeOmnipresent(QWindow &window) = 0;
    // Keeps the window on every workspace and out of the taskbar and pager, like makeOmnipresent, but it
    // stays in our screen captures (pins do). A system that cannot leaves the window to Qt's flags.
    virtual void keepOnEveryWorkspace(QWindow &window);
    // Clicks, wheels and hover reach the window only inside region (window coordinates in points); the rest
    // of it lets them through to the windows below (a drawn shadow). An empty region restores the whole
    // window. A system that cannot leaves the whole window taking input.
    virtual void setInputRegion(QWindow &window, const QRegion &region);
    // The pointer's global position in points; none where the session does not tell (a Wayland
    // compositor outside our own windows). Callers fall back as PlatformCapabilities::pointerPosition says.
    virtual std::optional<QPointF> pointerPosition() const = 0;
    // The display the user is at (Qt's name of its screen) where the pointer cannot be read but the session
    // tells it otherwise (the desktop's focused output); none where it does not.
    virtual std::optional<QString> activeDisplay() const { return std::nullopt; }
    // The modifier keys held down now, wherever the keyboard's focus is; none held where the session does
    // not tell.
    virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;

    // The flags a window that covers a whole display needs before its native window is made.
    virtual Qt::WindowFlags coverFlags() const = 0;
    // Where the window that covers a display goes (global points).
    virtual QRect coverPlace(const QRect &frame) const = 0;
    // Raises the shown window that covers a display above everything else, our panels aside.
    virtual void coverDisplay(QWindow &window) = 0;
    // Where a window kept between sessions waits: mapped yet out of sight, so that its storage on both
    // sides is there for the next session. None where a window cannot wait mapped (it is hidden instead).
    virtual std::optional<QRect> readyPlace(const QRect &frame) const = 0;
    // Such a window may also let the memory under its paint buffer go while it waits (the buffer stays;
    // its contents are lost), and have it back shortly before it is seen again, without the caller waiting
    // for it. A system whose buffers cannot do this ignores both.
    virtual void releasePaintMemory(QBackingStore &) {}
    virtual void refillPaintMemory(QBackingStore &) {}
    // Runs action once none of the window's frames is on its way to the screen, which is when a window that
    // has just painted may be hidden or destroyed: at once on most systems and for a window not made yet
    // (null); never if the window goes first.
    void betweenFrames(QWindow *window, std::function<void()> action);
    // Whether betweenFrames may wait at all (it runs the action at once otherwise).
    virtual bool waitsForFrames() const { return false; }
    // The flags a panel needs for its place, before its native window is made.
    virtual Qt::WindowFlags panelFlags(Panel panel) const = 0;
    // Takes the keyboard, and the pointer unless keyboardOnly, for the shown window. answer runs once, maybe
    // later, unless releaseInput comes first; a refusal it gives is final.
    virtual void takeInput(QWindow &window, bool keyboardOnly, InputAnswer answer) = 0;
    // Gives back what takeInput took (or stops asking for it).
    virtual void releaseInput(QWindow &window) = 0;
    // The desktop's activation token of the start that asked for the next capture (focus-stealing
    // prevention lets the window that presents it take the keyboard); used by the next takeInput. Systems
    // without such tokens ignore it.
    virtual void setActivationToken(const QByteArray &) {}

protected:
    // betweenFrames for a window that exists.
    virtual void waitForFrameGap(QWindow &, std::function<void()> action) { action(); }
};

} // namespace quillo
