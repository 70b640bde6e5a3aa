#pragma once
// Owning handle for a GObject reference: unref on scope exit, so no error path leaks.
#include <glib-object.h>

#include "platform/glib_owned.hpp"

namespace quillsum {

template <typename T>
using GObjectPtr = GOwned<T, g_object_unref>;

// Takes over a reference the caller already owns.
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

}  // namespace quillsum
