#pragma once
// Owning handles for GLib allocations and references: released on scope exit, so no error
// path leaks.
#include <memory>

#include <glib.h>

namespace quillsum {

template <auto Release>
struct ReleaseWith {
  template <typename T>
  void operator()(T* value) const {
    Release(value);
  }
};

// Holds what the caller already owns of `value` and gives it back with `Release`.
template <typename T, auto Release>
using GOwned = std::unique_ptr<T, ReleaseWith<Release>>;

using GCharPtr = GOwned<gchar, g_free>;
using GErrorPtr = GOwned<GError, g_error_free>;

}  // namespace quillsum
