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
//
// Nothing of it is loaded until an accessibility client first asks one of
// the controls for its accessible object, with the WM_GETOBJECT every client
// sends before it reads anything; an operator without a screen reader never
// pays for it. COM is then loaded at run time, so that the program imports
// only what every Windows has. Where COM or the annotation service is
// missing, or the service has nothing behind it, nothing is annotated and
// the controls keep what the framework derives. Once the service runs, a
// control is annotated as it is made, as a client may ask before the
// window is whole.
class AccessibleAnnotations {
 public:
  AccessibleAnnotations();
  ~AccessibleAnnotations();
  AccessibleAnnotations(const AccessibleAnnotations&) = delete;
  AccessibleAnnotations& operator=(const AccessibleAnnotations&) = delete;

  // Gives the control that name, and that description unless it is empty,
  // by the time a client asks for them.
  void Annotate(HWND control, const AccessibleText& text);
  // Takes back every annotation made, as is due before the controls go.
  void Clear();

 private:
  struct Annotation {
    HWND control;
    AccessibleText text;
  };

  static LRESULT CALLBACK WatchControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
  // Loads COM and makes every annotation, the first time a client asks.
  void MakeAll();
  // Makes one annotation through the running service; false where the
  // service turned out to have nothing behind it, and was let go.
  bool MakeOne(const Annotation& annotation);
  // Gives up the service and leaves COM, having taken back what it made.
  void Release();

  std::vector<Annotation> annotations_;
  bool asked_ = false;
  std::unique_ptr<SharedLibrary> com_;
  bool comInitialized_ = false;
  IAccPropServices* services_ = nullptr;
  std::vector<HWND> annotated_;
};

}  // namespace tarnix
