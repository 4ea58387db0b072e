#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace tarnix {

// A shared library loaded by path, the one place that knows how the system
// loads libraries. Unloaded when destroyed unless kept loaded.
class SharedLibrary {
 public:
  // Any function of the library, to be cast to its real type by the caller.
  using Function = void (*)();

  // Why a library did not load.
  struct Failure {
    // The system's account, in UTF-8, without the path in front.
    std::string reason;
    // The file is there, but a library it needs was not found: Windows says
    // no more, the Linux loader names it (neededLibrary).
    bool needsMissingLibrary = false;
    std::string neededLibrary;
  };

  // Loads the library at path; a path without a folder goes through the
  // system's own library search. On failure returns nullptr and says why.
  static std::unique_ptr<SharedLibrary> Open(const std::filesystem::path& path, Failure& failure);

  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The exported function of that name; nullptr when the library has none.
  Function Find(const char* name) const;
  // The same, as its real type.
  template <typename Real>
  Real FindAs(const char* name) const {
    return reinterpret_cast<Real>(Find(name));
  }

  // Leaves the library loaded for the rest of the process.
  void KeepLoaded() { keptLoaded_ = true; }

  const std::filesystem::path& path() const { return path_; }

 private:
  SharedLibrary(void* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}

  void* handle_;
  std::filesystem::path path_;
  bool keptLoaded_ = false;
};

// The function of that name, as its real type, in a library that may not
// have loaded; nullptr where it did not, or has no such function.
template <typename Real>
Real FindIn(const std::unique_ptr<SharedLibrary>& library, const char* name) {
  return library ? library->FindAs<Real>(name) : nullptr;
}

}  // namespace tarnix
