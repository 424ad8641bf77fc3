#pragma once
// W740's document is line A's under W740's file signatures and reader rules
// (its editor profile's file profile): the same class, another name.
#include "model/QE305Doc.h"

namespace w740 {

using CW740Doc = CQE305Doc;

}  // namespace w740
