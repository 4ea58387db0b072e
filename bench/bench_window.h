#pragma once

#include <QAbstractButton>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "bound_reader_library.h"
#include "card_journals.h"
#include "instant_reader.h"
#include "operator_window.h"

namespace tarnix {

// The window needs no display: the offscreen platform draws into memory.
// Called before the application is made.
inline void UseOffscreenPlatform() { qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen")); }

// The operator window on a reader, shown, with messages dropped so that no
// message box ever waits for an answer. The instant reader by default; the
// simulated reader is the library the program finds beside it, through the
// binding the program uses.
template <typename ReaderKind = InstantReader>
struct BenchWindowOn {
  ReaderKind reader;
  CardJournals journals;
  CardDesk desk{reader, journals, {}, {}};
  // A record that is never opened: the commands here record nowhere.
  OperatorWindow window{desk, [] { return std::filesystem::path(); }};

  BenchWindowOn() {
    window.SetMessageSink([](const OperatorMessage&) {});
    window.show();
    QCoreApplication::processEvents();
  }

  // A button or check box by its control name; the buttons are pressed with
  // click(), which runs the command as the operator's press does.
  QAbstractButton& Button(const char* name) {
    auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (button == nullptr) qFatal("no control %s", name);
    return *button;
  }
};

using BenchWindow = BenchWindowOn<>;
using SimulatedReaderBenchWindow = BenchWindowOn<BoundReaderLibrary>;

}  // namespace tarnix
