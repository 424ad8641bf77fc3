#pragma once
// The connect key's pictures (normal, hover, pressed) by the link's state
// and the interface's language; every editor's form draws its key from
// the same shared pictures.
#include "platform/base/Types.h"

struct SConnectKeyLook {
    UINT normal, hover, pressed;
};

constexpr SConnectKeyLook ConnectKeyLook(bool connected, bool chinese)
{
    if (connected)
        return chinese ? SConnectKeyLook{8741, 8750, 8750} : SConnectKeyLook{8743, 8752, 8752};
    return chinese ? SConnectKeyLook{8751, 8740, 8740} : SConnectKeyLook{8753, 8742, 8742};
}
