#pragma once

#include <xcb/xproto.h>

namespace quorvenex::x11 {

// The atom named `name` on the server of `connection`, created when it does not exist yet;
// XCB_ATOM_NONE when the server does not answer. Waits for the server's reply.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);

}  // namespace quorvenex::x11
