/*
 * Writes one window property through the raw xcb connection that Qt exposes. The atom helper makes
 * a round trip to the server for the property's name; the public function then builds two bit
 * masks from the Qt flags and sends them as five 32-bit words. It returns without sending when the
 * application is not on X11, or when the connection, the window handle or the atom is absent.
 */
#include "motif_hints.h"

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// The Motif window manager hints, as every X11 manager reads them.
constexpr std::uint32_t HintsFunctions = 1U << 0;
constexpr std::uint32_t HintsDecorations = 1U << 1;
constexpr std::uint32_t FunctionMove = 1U << 2;
constexpr std::uint32_t FunctionMinimize = 1U << 3;
constexpr std::uint32_t FunctionClose = 1U << 5;
constexpr std::uint32_t DecorBorder = 1U << 1;
constexpr std::uint32_t DecorTitle = 1U << 3;
constexpr std::uint32_t DecorMenu = 1U << 4;
constexpr std::uint32_t DecorMinimize = 1U << 5;

// The 0 asks the server to create the name if it is new, so XCB_ATOM_NONE here means that the
// request failed. The reply is malloc'ed by xcb and is the caller's to free; free() accepts the
// null of a failure.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

void AskForFixedFrame(QWidget& window, Qt::WindowFlags flags) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window.windowHandle())
        return;
    // The offscreen platform answers for X11 too, with no connection.
    xcb_connection_t* connection = x11->connection();
    if (!connection)
        return;
    const xcb_atom_t hints = Atom(connection, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE)
        return;
    // Moving, the border and the title are granted whatever the flags say. With the menu, minimize
    // and close hints all set, functions ends as 4 + 8 + 32 = 44 and decorations as 2 + 8 + 16 +
    // 32 = 58.
    std::uint32_t functions = FunctionMove;
    std::uint32_t decorations = DecorBorder | DecorTitle;
    if (flags & Qt::WindowSystemMenuHint)
        decorations |= DecorMenu;
    if (flags & Qt::WindowMinimizeButtonHint) {
        functions |= FunctionMinimize;
        decorations |= DecorMinimize;
    }
    if (flags & Qt::WindowCloseButtonHint)
        functions |= FunctionClose;
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> value{HintsFunctions | HintsDecorations, functions,
                                             decorations, 0, 0};
    // Replacing drops whatever the property held before, Qt's own hints included. The atom serves
    // as both the property's name and its type, and 32 is the width of each item in bits.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), hints, hints, 32,
                        static_cast<std::uint32_t>(value.size()), value.data());
    // xcb only queues the request; without the flush it could still be waiting when the window is
    // mapped.
    xcb_flush(connection);
}
