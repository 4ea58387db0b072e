#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "accessible_names.h"

struct IAccPropServices;

namespace tarnix {

class SharedLibrary;

// Names and descriptions given to controls through Dynamic Annotation, which
// the accessibility framework reads before what it derives from a control
// itself: for what neither a control's own text nor a label can carry, such
// as the name of a frame without a caption and the description of an entry.
// COM is loaded at run time, so that the program imports only what every
// Windows has. Where COM or the annotation service is missing, or refuses,
// nothing is annotated and the controls keep what the framework derives.
class AccessibleAnnotations {
 public:
  AccessibleAnnotations();
  ~AccessibleAnnotations();
  AccessibleAnnotations(const AccessibleAnnotations&) = delete;
  AccessibleAnnotations& operator=(const AccessibleAnnotations&) = delete;

  // The control's name, and its description unless that is empty.
  void Annotate(HWND control, const AccessibleText& text);
  // Takes back every annotation made, as is due before the controls go.
  void Clear();

 private:
  // Gives up the service and leaves COM, having taken back what it made.
  void Release();

  std::unique_ptr<SharedLibrary> com_;
  bool comInitialized_ = false;
  IAccPropServices* services_ = nullptr;
  std::vector<HWND> annotated_;
};

}  // namespace tarnix
