#include "accessible_annotations.h"

#include <commctrl.h>
#include <initguid.h>  // defines the annotation service's identifiers here

#include <oleacc.h>

#include <string>

#include "shared_library.h"
#include "unicode_text.h"

namespace tarnix {

namespace {

using CoInitializeExFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
using CoUninitializeFunction = void(WINAPI*)();

constexpr UINT_PTR kWatchId = 1;

}  // namespace

AccessibleAnnotations::AccessibleAnnotations() = default;

AccessibleAnnotations::~AccessibleAnnotations() {
  for (const Annotation& annotation : annotations_) {
    if (IsWindow(annotation.control)) RemoveWindowSubclass(annotation.control, &WatchControl, kWatchId);
  }
  Release();
}

void AccessibleAnnotations::Annotate(HWND control, const AccessibleText& text) {
  annotations_.push_back({control, text});
  SetWindowSubclass(control, &WatchControl, kWatchId, reinterpret_cast<DWORD_PTR>(this));
  // A client that asked while the window was still being made has the
  // service running already: this control is annotated as it is made.
  if (services_ != nullptr) MakeOne(annotations_.back());
}

LRESULT CALLBACK AccessibleAnnotations::WatchControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                                     UINT_PTR, DWORD_PTR self) {
  if (message == WM_GETOBJECT) {
    reinterpret_cast<AccessibleAnnotations*>(self)->MakeAll();
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(control, &WatchControl, kWatchId);
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

void AccessibleAnnotations::MakeAll() {
  // Once; making them may itself ask the controls.
  if (asked_) return;
  asked_ = true;
  SharedLibrary::Failure failure;
  com_ = SharedLibrary::Open("ole32.dll", failure);
  if (!com_) return;
  // COM's own state outlives the calls into it; it stays loaded.
  com_->KeepLoaded();
  const auto initialize = com_->FindAs<CoInitializeExFunction>("CoInitializeEx");
  const auto create = com_->FindAs<CoCreateInstanceFunction>("CoCreateInstance");
  if (initialize == nullptr || create == nullptr) return;
  // The window's thread is a single-threaded apartment, as a window's must
  // be; a thread already in the other kind still serves.
  const HRESULT initialized = initialize(nullptr, COINIT_APARTMENTTHREADED);
  comInitialized_ = SUCCEEDED(initialized);
  if ((FAILED(initialized) && initialized != RPC_E_CHANGED_MODE) ||
      FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                    reinterpret_cast<void**>(&services_)))) {
    services_ = nullptr;
    Release();
    return;
  }
  for (const Annotation& annotation : annotations_) {
    if (!MakeOne(annotation)) return;
  }
}

bool AccessibleAnnotations::MakeOne(const Annotation& annotation) {
  const auto& [control, text] = annotation;
  if (!IsWindow(control)) return true;
  const HRESULT named =
      services_->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, WideFromUtf8(text.name).c_str());
  if (named == E_NOTIMPL) {
    // A service with nothing behind it (Wine's).
    Release();
    return false;
  }
  bool annotated = SUCCEEDED(named);
  if (!text.description.empty()) {
    annotated |= SUCCEEDED(services_->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                                     WideFromUtf8(text.description).c_str()));
  }
  if (annotated) annotated_.push_back(control);
  return true;
}

void AccessibleAnnotations::Clear() {
  const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
  for (HWND control : annotated_) {
    services_->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, properties, static_cast<int>(std::size(properties)));
  }
  annotated_.clear();
}

void AccessibleAnnotations::Release() {
  if (services_ != nullptr) {
    Clear();
    services_->Release();
    services_ = nullptr;
  }
  if (comInitialized_) {
    if (const auto uninitialize = com_->FindAs<CoUninitializeFunction>("CoUninitialize")) uninitialize();
    comInitialized_ = false;
  }
}

}  // namespace tarnix
