#pragma once
// Owning handle for a GObject reference: unref on scope exit, so no error path leaks.
#include <memory>

#include <glib-object.h>

namespace quillsum {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns.
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

}  // namespace quillsum
