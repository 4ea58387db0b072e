// The Win32 window as a screen reader has it: every object read through the
// accessibility framework's own client calls (AccessibleObjectFromWindow,
// AccessibleObjectFromEvent and the IAccessible the framework answers with),
// in this process, and the focus moves heard as the events a screen reader
// listens for. What the framework derives is Windows' (or Wine's) own;
// where Wine derives less than Windows, the tests say what they cannot see.

#include <initguid.h>  // the annotation service's identifiers, for the probe below

#include <oleacc.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "accessible_names.h"
#include "shown_window.h"

namespace tarnix {
namespace {

// A COM object, released when done with.
template <typename Interface>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (object_ != nullptr) object_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  Interface** Receive() { return &object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  Interface* object_ = nullptr;
};

// What a screen reader reads of one accessible object.
struct Heard {
  std::string name;
  std::string description;
  long role = 0;
};

std::string Take(BSTR text) {
  const std::string taken = text != nullptr ? Utf8FromWide(text) : std::string();
  SysFreeString(text);
  return taken;
}

Heard Read(IAccessible* object, long child = CHILDID_SELF) {
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = child;
  Heard heard;
  BSTR text = nullptr;
  if (SUCCEEDED(object->get_accName(self, &text))) heard.name = Take(text);
  text = nullptr;
  if (SUCCEEDED(object->get_accDescription(self, &text))) heard.description = Take(text);
  VARIANT role{};
  if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) heard.role = role.lVal;
  return heard;
}

// The control's client object, as a screen reader asks for it by window.
Heard ReadWindow(HWND window) {
  Held<IAccessible> object;
  const HRESULT result =
      AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(object.Receive()));
  if (FAILED(result) || !object) {
    ADD_FAILURE() << "no accessible object for the window (" << std::hex << result << ")";
    return {};
  }
  return Read(object.operator->());
}

// What gained the focus, in order, as the events a screen reader hooks and
// the objects it asks the event's source for.
std::vector<Heard> focusAnnouncements;

void CALLBACK OnFocus(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
  Held<IAccessible> object;
  VARIANT child{};
  if (SUCCEEDED(AccessibleObjectFromEvent(window, objectId, childId, object.Receive(), &child)) && object) {
    focusAnnouncements.push_back(Read(object.operator->(), child.vt == VT_I4 ? child.lVal : CHILDID_SELF));
  }
}

class AccessibleNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    shown = std::make_unique<ShownWindow>();
  }
  void TearDown() override {
    shown.reset();
    CoUninitialize();
  }

  std::vector<std::string> HeardNames(const std::vector<Heard>& heard) {
    std::vector<std::string> names;
    for (const Heard& one : heard) names.push_back(one.name);
    return names;
  }

  std::unique_ptr<ShownWindow> shown;
};

TEST_F(AccessibleNamesTest, TheWindowIsNamedForTheProgram) {
  EXPECT_EQ(ReadWindow(shown->window.handle()).name, "Tarnix V2");
}

// An entry is named by the label made just before it, which must be its
// own: the framework would otherwise take an earlier entry's label.
TEST_F(AccessibleNamesTest, EveryControlThatTakesTheFocusHasANameOfItsOwn) {
  std::set<std::string> names;
  for (const PlacedControl* placed : TabOrder()) {
    SCOPED_TRACE(std::string(placed->name));
    const Heard heard = ReadWindow(shown->Find(std::string(placed->name)));
    EXPECT_EQ(heard.name, AccessibleTextOf(*placed).name);
    EXPECT_TRUE(names.insert(heard.name).second) << heard.name << " is another control's name too";
    if (placed->kind == ControlKind::Entry) {
      EXPECT_EQ(heard.role, ROLE_SYSTEM_TEXT);
    }
  }
  EXPECT_EQ(names.size(), TabOrder().size());
}

// The control's access key as the framework gives it, from the "&" in its
// caption; empty for none.
std::string ReadKeyboardShortcut(HWND control) {
  Held<IAccessible> object;
  if (FAILED(AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible,
                                        reinterpret_cast<void**>(object.Receive())))) {
    ADD_FAILURE() << "no accessible object for the control";
    return {};
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR shortcut = nullptr;
  return SUCCEEDED(object->get_accKeyboardShortcut(self, &shortcut)) ? Take(shortcut) : std::string();
}

// A screen reader announces each control's access key, and its name as the
// caption shows, without the mark.
TEST_F(AccessibleNamesTest, EachAccessKeyIsAnnouncedWithItsControl) {
  const std::map<std::string, std::pair<std::string, std::string>> expected = {
      {"cmdIDRead", {"Read", "Alt+R"}}, {"cmdIDWrite", {"Write", "Alt+W"}}, {"chkIDADD1", {"ADD 1", "Alt+A"}},
      {"chkIDLOCK", {"LOCK", "Alt+L"}}, {"optIDWG26", {"WG26", "Alt+6"}},   {"optIDWG37", {"WG37", "Alt+7"}},
      {"optIDWG30", {"WG30", "Alt+0"}}, {"optIDWG27", {"WG27", ""}},        {"optIDWG36", {"WG36", ""}},
  };
  for (const auto& [control, wanted] : expected) {
    SCOPED_TRACE(control);
    EXPECT_EQ(ReadWindow(shown->Find(control)).name, wanted.first);
    EXPECT_EQ(ReadKeyboardShortcut(shown->Find(control)), wanted.second);
  }
}

// As the operator tabs through the window, and when a range message sends
// the focus back to the entry at fault, the screen reader hears each
// control's name.
TEST_F(AccessibleNamesTest, EachMoveOfTheFocusAnnouncesWhatItReaches) {
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnFocus,
                                       GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  focusAnnouncements.clear();
  SetFocus(shown->Find("txtIDWG36"));
  for (int i = 0; i < 3; ++i) shown->Key(VK_TAB);
  shown->Pump();
  EXPECT_EQ(HeardNames(focusAnnouncements),
            (std::vector<std::string>{"WG36 number", "WG35 number", "WG34 number", "WG33 number"}));

  shown->Type("txtIDB2", "300");
  focusAnnouncements.clear();
  shown->Click("cmdIDWrite");
  ASSERT_EQ(shown->messages.size(), 1u);
  ASSERT_FALSE(focusAnnouncements.empty());
  EXPECT_EQ(focusAnnouncements.back().name, "WG26 facility byte");
  EXPECT_EQ(focusAnnouncements.back().role, ROLE_SYSTEM_TEXT);
  UnhookWinEvent(hook);
}

// What a screen reader hears of the menus while one is open: whether one
// showed, and each menu item that took the focus.
bool menuPoppedUp = false;
std::vector<Heard> menuFocus;

void CALLBACK OnMenuEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
  if (event == EVENT_SYSTEM_MENUPOPUPSTART) menuPoppedUp = true;
  if (event == EVENT_OBJECT_FOCUS) OnFocus(nullptr, event, window, objectId, childId, 0, 0);
}

// The system menu's item that opens the card record, as a screen reader has
// it: an item of text, which the framework names (an owner-drawn one it
// could not), the last, enabled, its access key marked; and reached with
// the keyboard in the open menu (Alt+Space, Up), announced as a menu item
// of that name. Wine's menus report nothing to accessibility clients, so
// under Wine that cannot be heard and the test says so.
TEST_F(AccessibleNamesTest, TheSystemMenuHoldsTheCardRecordsItem) {
  HMENU menu = GetSystemMenu(shown->window.handle(), FALSE);
  ASSERT_NE(menu, nullptr);
  wchar_t text[64] = {};
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
  item.dwTypeData = text;
  item.cch = std::size(text);
  ASSERT_TRUE(GetMenuItemInfoW(menu, GetMenuItemCount(menu) - 1, TRUE, &item));
  EXPECT_EQ(item.fType, UINT{MFT_STRING});
  EXPECT_EQ(item.fState & MFS_DISABLED, UINT{0});
  EXPECT_EQ(Utf8FromWide(text), "&Open card record");

  HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_MENUPOPUPSTART, EVENT_OBJECT_FOCUS, nullptr, OnMenuEvent,
                                       GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  menuPoppedUp = false;
  focusAnnouncements.clear();
  shown->SystemMenu({{WM_KEYDOWN, VK_UP}, {WM_KEYUP, VK_UP}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE},
                     {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}});
  shown->Pump();
  UnhookWinEvent(hook);
  if (!menuPoppedUp) GTEST_SKIP() << "the system's menus report nothing to accessibility clients here";
  const auto announced = std::ranges::find_if(focusAnnouncements, [](const Heard& heard) {
    return heard.name == "Open card record" && heard.role == ROLE_SYSTEM_MENUITEM;
  });
  EXPECT_NE(announced, focusAnnouncements.end()) << ::testing::PrintToString(HeardNames(focusAnnouncements));
}

// An annotation service of the test's own, in place of the system's for
// this process (registered as its class object): it keeps the names and
// descriptions given to each control, and so shows what the window
// annotates where the system's service has nothing behind it, as Wine's.
class RecordingAnnotationService : public IAccPropServices, public IClassFactory {
 public:
  std::map<HWND, std::wstring> names;
  std::map<HWND, std::wstring> descriptions;

  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAccPropServices)) {
      *object = static_cast<IAccPropServices*>(this);
    } else if (IsEqualIID(iid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // Lives as long as the test that registers it.
  ULONG WINAPI AddRef() override { return 2; }
  ULONG WINAPI Release() override { return 1; }

  HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    return outer != nullptr ? CLASS_E_NOAGGREGATION : QueryInterface(iid, object);
  }
  HRESULT WINAPI LockServer(BOOL) override { return S_OK; }

  HRESULT WINAPI SetHwndPropStr(HWND hwnd, DWORD, DWORD, MSAAPROPID property, LPCWSTR text) override {
    if (IsEqualGUID(property, PROPID_ACC_NAME)) names[hwnd] = text;
    if (IsEqualGUID(property, PROPID_ACC_DESCRIPTION)) descriptions[hwnd] = text;
    return S_OK;
  }
  HRESULT WINAPI ClearHwndProps(HWND hwnd, DWORD, DWORD, const MSAAPROPID*, int) override {
    names.erase(hwnd);
    descriptions.erase(hwnd);
    return S_OK;
  }
  HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
  HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
  HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override { return E_NOTIMPL; }
};

// A client that asks for the controls' objects while the window is being
// made, as one may that watches every window created: when the window makes
// its fourth control (the first entry has been made, and the label before
// the next), each control there so far is asked.
bool askedWhileMaking = false;
LRESULT CALLBACK AskWhileMaking(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && !askedWhileMaking) {
    HWND parent = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->hwndParent;
    std::vector<HWND> made;
    for (HWND child = parent != nullptr ? GetWindow(parent, GW_CHILD) : nullptr; child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (child != reinterpret_cast<HWND>(wParam)) made.push_back(child);
    }
    if (made.size() >= 3) {
      askedWhileMaking = true;
      for (HWND control : made) SendMessageW(control, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Every control that needs an annotation gets it, even where a client asked
// before the window was whole: the later controls as they are made.
TEST(AccessibleAnnotationsTest, EveryControlIsAnnotatedThoughAClientAskedWhileTheWindowWasMade) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  RecordingAnnotationService service;
  DWORD registration = 0;
  ASSERT_TRUE(SUCCEEDED(CoRegisterClassObject(CLSID_AccPropServices, static_cast<IClassFactory*>(&service),
                                              CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration)));
  askedWhileMaking = false;
  HHOOK hook = SetWindowsHookExW(WH_CBT, AskWhileMaking, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  {
    ShownWindow shown;
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(askedWhileMaking);
    for (const PlacedControl& placed : ControlLayout()) {
      if (placed.kind != ControlKind::Entry && placed.kind != ControlKind::Frame) continue;
      SCOPED_TRACE(std::string(placed.name));
      const AccessibleText text = AccessibleTextOf(placed);
      HWND control = shown.Find(std::string(placed.name));
      EXPECT_EQ(Utf8FromWide(service.names[control]), text.name);
      EXPECT_EQ(Utf8FromWide(service.descriptions[control]), text.description);
    }
  }
  CoRevokeClassObject(registration);
  CoUninitialize();
}

// Whether annotations made through the annotation service are what the
// framework then answers: a name given to a bare window read back.
bool DynamicAnnotationWorksHere() {
  Held<IAccPropServices> services;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                              reinterpret_cast<void**>(services.Receive())))) {
    return false;
  }
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  const bool set =
      SUCCEEDED(services->SetHwndPropStr(probe, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, L"annotated"));
  const bool read = set && ReadWindow(probe).name == "annotated";
  const MSAAPROPID name[] = {PROPID_ACC_NAME};
  if (set) services->ClearHwndProps(probe, OBJID_CLIENT, CHILDID_SELF, name, 1);
  DestroyWindow(probe);
  return read;
}

// What only Dynamic Annotation carries: the frames' names, as they show no
// caption, and the entries' descriptions. Wine's oleacc answers every call
// of the annotation service with E_NOTIMPL, so under Wine this cannot be
// seen and the test says so.
TEST_F(AccessibleNamesTest, FramesAreNamedGroupsAndEntriesAreDescribedByTheirRange) {
  if (!DynamicAnnotationWorksHere()) GTEST_SKIP() << "the annotation service is not implemented here";
  const std::map<std::string, Heard> expected = {
      {"Frame1", {"Formats", "", ROLE_SYSTEM_GROUPING}},
      {"Frame4", {"Write options", "", ROLE_SYSTEM_GROUPING}},
      {"Frame3", {"Commands", "", ROLE_SYSTEM_GROUPING}},
      {"txtIDB2", {"WG26 facility byte", "0~255", ROLE_SYSTEM_TEXT}},
      {"txtIDWG31", {"WG31 number", "0~34359738367", ROLE_SYSTEM_TEXT}},
      {"txtIDWG372", {"WG37 card number", "0~524287", ROLE_SYSTEM_TEXT}},
  };
  for (const auto& [control, wanted] : expected) {
    SCOPED_TRACE(control);
    const Heard heard = ReadWindow(shown->Find(control));
    EXPECT_EQ(heard.name, wanted.name);
    EXPECT_EQ(heard.description, wanted.description);
    EXPECT_EQ(heard.role, wanted.role);
  }
}

}  // namespace
}  // namespace tarnix
