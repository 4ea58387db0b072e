// The reader binding as the program uses it, on Linux and, built for
// Windows, under Wine: libraries bound by name from a folder, the entry
// points found by their plain names, each at its own first call, the byte
// arguments and both buffers handed over whole, the statuses, and the
// errors of a missing library or entry point.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bound_reader_library.h"
#include "path_text.h"
#include "reader_library_error.h"
#include "reader_status_error.h"
#include "recording_library_view.h"
#include "scratch_folder.h"

namespace tarnix {
namespace {

// With the system's own separators, as the binding's messages name them.
const std::filesystem::path kRecordingLibrary = (ProgramFolder() / RECORDING_READER_LIBRARY).make_preferred();
const std::filesystem::path kWithoutWrite = (ProgramFolder() / READER_WITHOUT_MF_WRITE).make_preferred();

// A buffer of the binding inside a larger block, with guard bytes on both
// sides that the library must leave alone.
constexpr std::uint8_t kGuard = 0xA5;
constexpr std::size_t kGuardSize = 16;

template <typename Buffer>
struct Guarded {
  std::array<std::uint8_t, kGuardSize> before;
  Buffer buffer;
  std::array<std::uint8_t, kGuardSize> after;

  explicit Guarded(std::uint8_t first) {
    before.fill(kGuard);
    after.fill(kGuard);
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(first + i * 7);
  }
};
// No padding: the guards lie right against the buffer.
static_assert(sizeof(Guarded<HeadBuffer>) == 2 * kGuardSize + 21);
static_assert(sizeof(Guarded<BodyBuffer>) == 2 * kGuardSize + 257);

// The library was called under that name with those byte arguments, in
// order, and handed that many buffers.
void ExpectCall(const RecordedCall& call, const char* entryPoint, const std::vector<std::uint8_t>& bytes,
                int bufferCount) {
  EXPECT_STREQ(call.entryPoint, entryPoint);
  EXPECT_EQ(std::vector<std::uint8_t>(call.byteArguments, call.byteArguments + call.byteArgumentCount), bytes);
  ASSERT_EQ(call.bufferCount, bufferCount);
}

// The library saw every byte of the buffer as sent, the caller sees every
// byte the library wrote back (the complement), and nothing beyond the
// buffer was touched.
template <typename Buffer>
void ExpectPassedInFull(const RecordedCall& call, int index, const Buffer& sent, const Guarded<Buffer>& after) {
  ASSERT_EQ(call.bufferSizes[index], static_cast<int>(sent.size()));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(call.buffers[index][i], sent[i]) << "byte " << i << " of buffer " << index;
    ASSERT_EQ(after.buffer[i], static_cast<std::uint8_t>(~sent[i])) << "byte " << i << " of buffer " << index;
  }
  for (std::size_t i = 0; i < kGuardSize; ++i) {
    ASSERT_EQ(after.before[i], kGuard) << "guard byte " << i << " before buffer " << index;
    ASSERT_EQ(after.after[i], kGuard) << "guard byte " << i << " after buffer " << index;
  }
}

class RecordingReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { view.Reset(); }

  RecordingLibraryView view{kRecordingLibrary};
  BoundReaderLibrary reader{LocationOf(kRecordingLibrary)};
  Guarded<HeadBuffer> head{1};
  Guarded<BodyBuffer> body{2};
  const HeadBuffer sentHead = head.buffer;
  const BodyBuffer sentBody = body.buffer;
};

TEST_F(RecordingReaderTest, GetsnrPassesItsBytesAndBothBuffersInFull) {
  ASSERT_EQ(reader.MF_Getsnr(0x12, 0x34, head.buffer, body.buffer), 0);
  ExpectCall(view.LastCall(), "MF_Getsnr", {0x12, 0x34}, 2);
  ExpectPassedInFull(view.LastCall(), 0, sentHead, head);
  ExpectPassedInFull(view.LastCall(), 1, sentBody, body);
}

TEST_F(RecordingReaderTest, WritePassesItsBytesAndBothBuffersInFull) {
  ASSERT_EQ(reader.MF_Write(0x00, 0x01, 0xFE, head.buffer, body.buffer), 0);
  ExpectCall(view.LastCall(), "MF_Write", {0x00, 0x01, 0xFE}, 2);
  ExpectPassedInFull(view.LastCall(), 0, sentHead, head);
  ExpectPassedInFull(view.LastCall(), 1, sentBody, body);
}

TEST_F(RecordingReaderTest, ControlBuzzerPassesItsBytesAndBufferInFull) {
  ASSERT_EQ(reader.ControlBuzzer(0x01, 0x80, body.buffer), 0);
  ExpectCall(view.LastCall(), "ControlBuzzer", {0x01, 0x80}, 1);
  ExpectPassedInFull(view.LastCall(), 0, sentBody, body);
}

TEST_F(RecordingReaderTest, StatusesWithinSixteenBitsComeBackAsTheyAre) {
  for (const int status : {0, 1, -1, 32767, -32768}) {
    view.SetStatus(status);
    EXPECT_EQ(reader.MF_Getsnr(0, 0, head.buffer, body.buffer), status);
    EXPECT_EQ(reader.MF_Write(0, 1, 1, head.buffer, body.buffer), status);
    EXPECT_EQ(reader.ControlBuzzer(1, 1, body.buffer), status);
  }
}

TEST_F(RecordingReaderTest, StatusesBeyondSixteenBitsAreReaderFaultsNamingCallAndValue) {
  for (const int status : {32768, -32769, 70000, -40000}) {
    view.SetStatus(status);
    try {
      reader.MF_Write(0, 1, 1, head.buffer, body.buffer);
      ADD_FAILURE() << "no ReaderStatusError for " << status;
    } catch (const ReaderStatusError& error) {
      EXPECT_EQ(error.call(), "MF_Write");
      EXPECT_EQ(error.status(), status);
    }
    EXPECT_THROW(reader.MF_Getsnr(0, 0, head.buffer, body.buffer), ReaderStatusError) << status;
    EXPECT_THROW(reader.ControlBuzzer(1, 1, body.buffer), ReaderStatusError) << status;
  }
}

// A new folder for each run of a test, removed afterwards.
class ScratchFolderTest : public ::testing::Test {
 protected:
  // A file name no library of this process has: the system's search would
  // otherwise find a library loaded under the same name.
  std::string FileName(const std::string& stem) const {
    return stem + "_" + folder.filename().string() + kRecordingLibrary.extension().string();
  }

  ScratchFolder scratch{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  const std::filesystem::path& folder = scratch.path();
  HeadBuffer head{};
  BodyBuffer body{};
};

using ReaderLibraryLoadingTest = ScratchFolderTest;

TEST_F(ReaderLibraryLoadingTest, MissingLibraryIsNamedWithThePlacesLookedAndBoundOnceItIsThere) {
  const std::string fileName = FileName("late");
  BoundReaderLibrary reader({fileName, {folder}});

  try {
    reader.MF_Getsnr(0, 0, head, body);
    FAIL() << "no ReaderLibraryError";
  } catch (const ReaderLibraryError& error) {
    EXPECT_EQ(error.problem(), ReaderLibraryError::Problem::NotLoaded);
    EXPECT_EQ(error.library(), fileName);
    // The place looked at first, and the system's reason.
    ASSERT_FALSE(error.failures().empty());
    EXPECT_EQ(error.failures().front().place, PathText(folder / fileName));
    EXPECT_EQ(error.failures().front().cause, LibraryLoadFailure::Cause::System);
    EXPECT_FALSE(error.failures().front().systemReason.empty());
  }

  std::filesystem::copy_file(kRecordingLibrary, folder / fileName);
  EXPECT_EQ(reader.MF_Getsnr(0, 0, head, body), 0);
  EXPECT_EQ(RecordingLibraryView(folder / fileName).LastCall().callCount, 1);
}

// The first size bytes of the library, as a copy that stopped there.
void CutShort(const std::filesystem::path& library, std::uintmax_t size, const std::filesystem::path& copy) {
  std::filesystem::copy_file(library, copy);
  std::filesystem::resize_file(copy, size);
}

// The loader's own account of a library of the other width, or of a file
// that is none or is cut short, says little ("Bad EXE format for %1",
// "wrong ELF class", "file too short"); the file's header says which it is.
TEST_F(ReaderLibraryLoadingTest, EachPlaceSaysWhyItsFileWouldNotLoad) {
  using Cause = LibraryLoadFailure::Cause;
  const std::string fileName = FileName("faulty");
  const std::filesystem::path otherWidth = folder / "other_width";
  const std::filesystem::path notALibrary = folder / "not_a_library";
  const std::filesystem::path headerCutShort = folder / "header_cut_short";
  const std::filesystem::path cutShort = folder / "cut_short";
  const std::filesystem::path noFile = folder / "no_file";
  for (const auto& place : {otherWidth, notALibrary, headerCutShort, cutShort, noFile}) {
    std::filesystem::create_directories(place);
  }
  std::filesystem::copy_file(ProgramFolder() / OTHER_WIDTH_READER, otherWidth / fileName);
  std::ofstream(notALibrary / fileName) << "not a reader library\n";
  // Within the headers, and past them, in what the loader maps.
  CutShort(kRecordingLibrary, 40, headerCutShort / fileName);
  CutShort(kRecordingLibrary, 1024, cutShort / fileName);
  BoundReaderLibrary reader({fileName, {otherWidth, notALibrary, headerCutShort, cutShort, noFile}, {}, false});

  try {
    reader.MF_Getsnr(0, 0, head, body);
    FAIL() << "no ReaderLibraryError";
  } catch (const ReaderLibraryError& error) {
    const struct {
      std::filesystem::path folder;
      Cause cause;
    } expected[] = {{otherWidth, Cause::OtherWidth},
                    {notALibrary, Cause::NotALibrary},
                    {headerCutShort, Cause::Damaged},
                    {cutShort, Cause::Damaged},
                    {noFile, Cause::System}};
    ASSERT_EQ(error.failures().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      const LibraryLoadFailure& failure = error.failures()[i];
      SCOPED_TRACE(failure.place + ": " + failure.systemReason);
      EXPECT_EQ(failure.place, PathText(expected[i].folder / fileName));
      EXPECT_EQ(failure.cause, expected[i].cause);
      EXPECT_EQ(failure.needed, ProgramCode());
      // The system's text with every insert filled in.
      EXPECT_FALSE(failure.systemReason.empty());
      EXPECT_EQ(failure.systemReason.find("%1"), std::string::npos);
    }
    EXPECT_EQ(error.failures()[0].found, (MachineCode{ProgramCode().bits == 64 ? 32 : 64,
                                                      ProgramCode().bits == 64 ? "x86" : "x86-64"}));
  }
}

#if defined(_WIN32)
// The system's account comes in the operator's language, in UTF-8, with the
// file named where the text has an insert for it: here Wine's text for a
// file that is no library, in the language the run is for
// (TARNIX_SYSTEM_LANGUAGE; English unless set).
TEST_F(ReaderLibraryLoadingTest, SystemReasonIsInTheSystemsLanguageWithTheFileNamed) {
  const std::string fileName = FileName("text");
  std::ofstream(folder / fileName) << "not a reader library\n";
  const std::string path = PathText(folder / fileName);
  const std::map<std::string, std::string> expected = {
      {"en", "Bad EXE format for " + path + " (error 193)"},
      {"de", "Fehlerhaftes EXE-Format f\xC3\xBCr " + path + " (error 193)"},  // f\u00FCr in UTF-8
  };
  const char* language = std::getenv("TARNIX_SYSTEM_LANGUAGE");
  ASSERT_TRUE(expected.contains(language != nullptr ? language : "en")) << language;
  BoundReaderLibrary reader({fileName, {folder}, {}, false});

  try {
    reader.MF_Getsnr(0, 0, head, body);
    FAIL() << "no ReaderLibraryError";
  } catch (const ReaderLibraryError& error) {
    ASSERT_EQ(error.failures().size(), 1U);
    EXPECT_EQ(error.failures()[0].systemReason, expected.at(language != nullptr ? language : "en"));
  }
}
#endif

// The fallback folders hold the bundled simulated reader: used when nothing
// before them loads, hidden by a library beside the program.
TEST_F(ReaderLibraryLoadingTest, FallbackFolderIsBoundOnlyWhenNothingBeforeItLoads) {
  const std::filesystem::path beside = folder / "bin";
  const std::filesystem::path bundled = folder / "lib";
  std::filesystem::create_directories(beside);
  std::filesystem::create_directories(bundled);
  const std::string onlyBundled = FileName("bundled");
  const std::string inBoth = FileName("both");
  std::filesystem::copy_file(kRecordingLibrary, bundled / onlyBundled);
  std::filesystem::copy_file(kRecordingLibrary, bundled / inBoth);
  std::filesystem::copy_file(kRecordingLibrary, beside / inBoth);

  BoundReaderLibrary fromFallback({onlyBundled, {beside}, {bundled}});
  EXPECT_EQ(fromFallback.MF_Getsnr(0, 0, head, body), 0);
  EXPECT_EQ(RecordingLibraryView(bundled / onlyBundled).LastCall().callCount, 1);

  BoundReaderLibrary fromBeside({inBoth, {beside}, {bundled}});
  EXPECT_EQ(fromBeside.MF_Getsnr(0, 0, head, body), 0);
  EXPECT_EQ(RecordingLibraryView(beside / inBoth).LastCall().callCount, 1);
  EXPECT_EQ(RecordingLibraryView(bundled / inBoth).LastCall().callCount, 0);
}

// Each entry point is bound at its own first call: a library that lacks
// MF_Write still reads and beeps, and only a write fails, naming the entry
// point, each time it is tried.
TEST_F(ReaderLibraryLoadingTest, LibraryLackingAnEntryPointServesTheCallsItHas) {
  const RecordingLibraryView view(kWithoutWrite);
  BoundReaderLibrary reader(LocationOf(kWithoutWrite));

  EXPECT_EQ(reader.MF_Getsnr(0, 0, head, body), 0);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      reader.MF_Write(0, 1, 1, head, body);
      FAIL() << "no ReaderLibraryError";
    } catch (const ReaderLibraryError& error) {
      EXPECT_EQ(error.problem(), ReaderLibraryError::Problem::EntryPointMissing);
      EXPECT_EQ(error.entryPoint(), "MF_Write");
      EXPECT_EQ(error.library(), kWithoutWrite.string());
    }
  }
  EXPECT_EQ(reader.ControlBuzzer(1, 1, body), 0);
  EXPECT_EQ(view.LastCall().callCount, 2);
  EXPECT_STREQ(view.LastCall().entryPoint, "ControlBuzzer");
}

// A library of which nothing could be bound is let go: once a whole library
// lies in its place, the next call binds that one.
TEST_F(ReaderLibraryLoadingTest, LibraryOfWhichNothingWasBoundIsReplacedByTheNextOneFound) {
  const std::string fileName = FileName("replaced");
  std::filesystem::copy_file(kWithoutWrite, folder / fileName);
  BoundReaderLibrary reader({fileName, {folder}});
  EXPECT_THROW(reader.MF_Write(0, 1, 1, head, body), ReaderLibraryError);

  std::filesystem::remove(folder / fileName);
  std::filesystem::copy_file(kRecordingLibrary, folder / fileName);
  EXPECT_EQ(reader.MF_Write(0, 1, 1, head, body), 0);
  EXPECT_STREQ(RecordingLibraryView(folder / fileName).LastCall().entryPoint, "MF_Write");
}

// Windows' own search would look in the folder the program happens to be
// started from, where anyone may have put a library; the program never does.
TEST_F(ReaderLibraryLoadingTest, ALibraryInTheCurrentFolderIsNeverLoaded) {
  const std::filesystem::path program = folder / "program";
  const std::filesystem::path current = folder / "current";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(current);
  const ReaderLibraryLocation location = ReaderLibraryLocationFor(program);
  std::filesystem::copy_file(kRecordingLibrary, current / location.fileName);
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(current);

  BoundReaderLibrary reader(location);
  try {
    reader.MF_Getsnr(0, 0, head, body);
    ADD_FAILURE() << "the library in the current folder was loaded";
  } catch (const ReaderLibraryError& error) {
    ASSERT_FALSE(error.failures().empty());
    EXPECT_EQ(error.failures().front().place, PathText(program / location.fileName));
    for (const LibraryLoadFailure& failure : error.failures()) {
      EXPECT_EQ(failure.place.find(PathText(current)), std::string::npos) << failure.place;
    }
  }
  std::filesystem::current_path(started);
}

}  // namespace
}  // namespace tarnix
