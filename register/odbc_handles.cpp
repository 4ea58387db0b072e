/*
 * Wraps ODBC's environment, connection and statement handles over a driver manager that is loaded
 * and bound by name on first use, not linked. Every ODBC call goes through Odbc(), which resolves
 * each function listed in TARNIX_ODBC_FUNCTIONS once. An environment lists drivers and gives
 * connections. A connection logs in within its deadline, turns autocommit off and learns its
 * server engine. A statement keeps a reference to its connection, so the connection must outlive
 * it; it runs SQL or catalog queries whose rows are read with Fetch, IntegerAt and TextAt. Each
 * failure becomes an OdbcError carrying the diagnostics read from the failing handle.
 */
#include "odbc_handles.h"

#if defined(_WIN32)
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "odbc_error.h"
#include "server_engines.h"
#include "shared_library.h"
#include "unicode_text.h"

namespace tarnix {

namespace {

// The ODBC driver manager, loaded when the first register is opened rather
// than with the program: most desks name no register, and loading it costs
// every start several milliseconds under Windows, where it loads libraries
// of its own in turn.
#if defined(_WIN32)
constexpr const char* kDriverManager = "odbc32.dll";
#else
constexpr const char* kDriverManager = "libodbc.so.2";
#endif

// The driver manager's functions this program calls, each named once here:
// a member of DriverManager and the name it is found by in the library.
#define TARNIX_ODBC_FUNCTIONS(FUNCTION) \
  FUNCTION(SQLAllocHandle)              \
  FUNCTION(SQLBindParameter)            \
  FUNCTION(SQLColumnsW)                 \
  FUNCTION(SQLDisconnect)               \
  FUNCTION(SQLDriverConnectW)           \
  FUNCTION(SQLDriversW)                 \
  FUNCTION(SQLEndTran)                  \
  FUNCTION(SQLExecDirectW)              \
  FUNCTION(SQLFetch)                    \
  FUNCTION(SQLFreeHandle)               \
  FUNCTION(SQLFreeStmt)                 \
  FUNCTION(SQLGetData)                  \
  FUNCTION(SQLGetDiagRecW)              \
  FUNCTION(SQLGetInfoW)                 \
  FUNCTION(SQLSetConnectAttrW)          \
  FUNCTION(SQLSetEnvAttr)               \
  FUNCTION(SQLSetStmtAttrW)             \
  FUNCTION(SQLStatisticsW)              \
  FUNCTION(SQLTablesW)

// One function pointer per entry of TARNIX_ODBC_FUNCTIONS, typed from the ODBC header's own
// declaration, so a call through it is checked like a direct call; each stays null until Bind
// finds it.
struct DriverManager {
#define TARNIX_ODBC_MEMBER(name) decltype(&::name) name = nullptr;
  TARNIX_ODBC_FUNCTIONS(TARNIX_ODBC_MEMBER)
#undef TARNIX_ODBC_MEMBER
};

// The message is the library's name followed by the reason, for example "libodbc.so.2 has no
// function SQLFetch".
[[noreturn]] void DriverManagerUnusable(const std::string& why) {
  throw OdbcError(OdbcProblem::NoDriverManager, {{"", 0, kDriverManager + (" " + why)}}, "loading the driver manager");
}

template <typename Function>
void Bind(const SharedLibrary& library, const char* name, Function& function) {
  // A missing symbol throws at once, so no DriverManager is ever returned with a null member.
  function = reinterpret_cast<Function>(library.Find(name));
  if (function == nullptr) DriverManagerUnusable(std::string("has no function ") + name);
}

DriverManager LoadDriverManager() {
  SharedLibrary::Failure failure;
  // A failed load leaves the reason in failure, which goes into the message.
  const std::unique_ptr<SharedLibrary> library = SharedLibrary::Open(kDriverManager, failure);
  if (!library) DriverManagerUnusable("could not be loaded: " + failure.reason);
  DriverManager functions;
#define TARNIX_ODBC_BIND(name) Bind(*library, #name, functions.name);
  TARNIX_ODBC_FUNCTIONS(TARNIX_ODBC_BIND)
#undef TARNIX_ODBC_BIND
  library->KeepLoaded();
  return functions;
}

// Loaded by the first call; one that failed is tried again by the next.
const DriverManager& Odbc() {
  static const DriverManager loaded = LoadDriverManager();
  return loaded;
}

// Enough for any driver's diagnostic; a longer one is read again whole.
constexpr SQLSMALLINT kDiagnosticCharacters = 1024;
// Texts are read from a result in parts of this many characters.
constexpr std::size_t kTextPartCharacters = 256;

// SQLWCHAR is unsigned short with unixODBC and wchar_t on Windows, both 16
// bits: the UTF-16 units are copied across one by one.
std::vector<SQLWCHAR> WideText(std::string_view text) {
  // The terminator pushed after the units lets callers pass data() with SQL_NTS; the text's length
  // is size() - 1.
  const std::u16string utf16 = Utf16FromUtf8(text);
  std::vector<SQLWCHAR> wide(utf16.begin(), utf16.end());
  wide.push_back(0);
  return wide;
}

std::string NarrowText(const SQLWCHAR* text, std::size_t length) {
  return Utf8FromUtf16(std::u16string(text, text + length));
}

// An integer attribute value, which ODBC passes in place of a pointer.
SQLPOINTER AttributeValue(SQLULEN value) { return reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(value)); }

// Reads diagnostic records from 1 upward until SQLGetDiagRecW stops succeeding, which it does with
// SQL_NO_DATA after the last record. The buffer is shared by all records and only grows.
std::vector<OdbcDiagnostic> Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::vector<OdbcDiagnostic> diagnostics;
  std::vector<SQLWCHAR> text(kDiagnosticCharacters);
  for (SQLSMALLINT record = 1;; ++record) {
    std::array<SQLWCHAR, 6> state{};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    SQLRETURN result = Odbc().SQLGetDiagRecW(handleType, handle, record, state.data(), &nativeError, text.data(),
                                             static_cast<SQLSMALLINT>(text.size()), &length);
    // SQL_SUCCESS_WITH_INFO with a length at or over the buffer means the message was cut: a
    // 1500-character message makes the buffer 1501 and the same record is read again.
    if (result == SQL_SUCCESS_WITH_INFO && static_cast<std::size_t>(length) >= text.size()) {
      text.resize(static_cast<std::size_t>(length) + 1);
      result = Odbc().SQLGetDiagRecW(handleType, handle, record, state.data(), &nativeError, text.data(),
                                     static_cast<SQLSMALLINT>(text.size()), &length);
    }
    if (!SQL_SUCCEEDED(result)) break;
    const std::size_t characters =
        std::min(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)), text.size() - 1);
    // A SQLSTATE is always five characters; state holds a sixth for the terminator.
    diagnostics.push_back({NarrowText(state.data(), 5), nativeError, NarrowText(text.data(), characters)});
  }
  return diagnostics;
}

// engine: the server's, where its driver's native errors tell more than
// its SQLSTATEs.
[[noreturn]] void Fail(SQLSMALLINT handleType, SQLHANDLE handle, const char* call,
                       const ServerEngine* engine = nullptr) {
  // The diagnostics must be read before the throw, while the handle still holds them.
  std::vector<OdbcDiagnostic> diagnostics = Diagnostics(handleType, handle);
  const OdbcProblem problem = ProblemOn(engine, diagnostics);
  throw OdbcError(problem, std::move(diagnostics), call);
}

void Check(SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle, const char* call,
           const ServerEngine* engine = nullptr) {
  // SQL_SUCCEEDED accepts both SQL_SUCCESS and SQL_SUCCESS_WITH_INFO, so warnings pass without a
  // throw.
  if (!SQL_SUCCEEDED(result)) Fail(handleType, handle, call, engine);
}

// What is left before the deadline, in the whole seconds ODBC's timeouts
// take, rounded up: 0 would mean no limit at all. Throws once it has
// passed, as the server had not answered in time.
SQLULEN SecondsLeft(RegisterDeadline deadline, const char* call) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) {
    throw OdbcError(
        OdbcProblem::ServerUnreachable,
        {{"", 0,
          "no answer within the register's time limit of " + std::to_string(kRegisterTimeLimit.count()) + " seconds"}},
        call);
  }
  // Left is above zero here, so the result is at least 1: 2.3 seconds becomes 3, and 1 millisecond
  // becomes 1.
  return static_cast<SQLULEN>(std::chrono::ceil<std::chrono::seconds>(left).count());
}

}  // namespace

OdbcEnvironment::OdbcEnvironment() {
  SQLHENV environment = SQL_NULL_HENV;
  // Without an environment handle there is nothing to read diagnostics from, so the error carries
  // none.
  if (!SQL_SUCCEEDED(Odbc().SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) {
    throw OdbcError(OdbcProblem::Other, {}, "SQLAllocHandle");
  }
  handle_ = environment;
  const SQLRETURN result = Odbc().SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, AttributeValue(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(result)) {
    std::vector<OdbcDiagnostic> diagnostics = Diagnostics(SQL_HANDLE_ENV, environment);
    // A constructor that throws runs no destructor, so the handle is freed here after its
    // diagnostics are read.
    Odbc().SQLFreeHandle(SQL_HANDLE_ENV, environment);
    throw OdbcError(ProblemOf(diagnostics), std::move(diagnostics), "SQLSetEnvAttr");
  }
}

OdbcEnvironment::~OdbcEnvironment() { Odbc().SQLFreeHandle(SQL_HANDLE_ENV, handle_); }

std::vector<std::string> OdbcEnvironment::Drivers() const {
  std::vector<std::string> drivers;
  std::array<SQLWCHAR, 512> description{};
  std::array<SQLWCHAR, 2048> attributes{};
  // The first call asks for SQL_FETCH_FIRST, and every later call asks for SQL_FETCH_NEXT.
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    const SQLRETURN result = Odbc().SQLDriversW(
        handle_, direction, description.data(), static_cast<SQLSMALLINT>(description.size()), &descriptionLength,
        attributes.data(), static_cast<SQLSMALLINT>(attributes.size()), &attributesLength);
    if (!SQL_SUCCEEDED(result)) break;  // SQL_NO_DATA after the last
    const auto characters =
        std::min(static_cast<std::size_t>(std::max<SQLSMALLINT>(descriptionLength, 0)), description.size() - 1);
    drivers.push_back(NarrowText(description.data(), characters));
  }
  return drivers;
}

OdbcConnection::OdbcConnection(const OdbcEnvironment& environment, std::string_view connectionString,
                               RegisterDeadline deadline)
    : deadline_(deadline) {
  // Taken before any handle is allocated, so nothing needs freeing when the deadline has already
  // passed.
  const SQLULEN seconds = SecondsLeft(deadline, "SQLDriverConnect");
  SQLHDBC connection = SQL_NULL_HDBC;
  Check(Odbc().SQLAllocHandle(SQL_HANDLE_DBC, environment.handle(), &connection), SQL_HANDLE_ENV, environment.handle(),
        "SQLAllocHandle");
  handle_ = connection;
  // The copies that hold the password are wiped as soon as they have been
  // used.
  std::string limited = WithTimeLimit(connectionString, static_cast<std::int64_t>(seconds));
  std::vector<SQLWCHAR> text = WideText(limited);
  std::fill(limited.begin(), limited.end(), '\0');
  try {
    // The login timeout is the same number of seconds that the connection string was given.
    Odbc().SQLSetConnectAttrW(connection, SQL_ATTR_LOGIN_TIMEOUT, AttributeValue(seconds), SQL_IS_UINTEGER);
    const SQLRETURN result =
        Odbc().SQLDriverConnectW(connection, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // Wiped right after the call, whatever the result, and again in the handler below in case a
    // throw came first.
    std::fill(text.begin(), text.end(), SQLWCHAR{0});
    if (!SQL_SUCCEEDED(result)) {
      std::vector<OdbcDiagnostic> diagnostics = Diagnostics(SQL_HANDLE_DBC, connection);
      const OdbcProblem problem = ConnectProblem(diagnostics);
      throw OdbcError(problem, std::move(diagnostics), "SQLDriverConnect");
    }
    // Set as soon as the login succeeds, so that the handler disconnects before it frees the
    // handle.
    connected_ = true;
    Check(
        Odbc().SQLSetConnectAttrW(connection, SQL_ATTR_AUTOCOMMIT, AttributeValue(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
        SQL_HANDLE_DBC, connection, "SQLSetConnectAttr");
    // ServerName reads SQL_DBMS_NAME through SQLGetInfo, so this needs the live connection; a
    // throw here still disconnects through the handler.
    engine_ = ServerEngineNamed(ServerName());
  } catch (...) {
    // The destructor does not run when the constructor throws, so the handler wipes the text,
    // disconnects and frees the handle itself before rethrowing.
    std::fill(text.begin(), text.end(), SQLWCHAR{0});
    if (connected_) Odbc().SQLDisconnect(connection);
    Odbc().SQLFreeHandle(SQL_HANDLE_DBC, connection);
    throw;
  }
}

OdbcConnection::~OdbcConnection() {
  if (connected_) {
    // Autocommit is off, so any open transaction is rolled back first; ODBC refuses to disconnect
    // while a manual-commit transaction is still open.
    Odbc().SQLEndTran(SQL_HANDLE_DBC, handle_, SQL_ROLLBACK);
    Odbc().SQLDisconnect(handle_);
  }
  Odbc().SQLFreeHandle(SQL_HANDLE_DBC, handle_);
}

void OdbcConnection::Commit() {
  // The engine is passed so that native errors from a failed commit, such as a rule's refusal, can
  // be mapped to the right problem.
  Check(Odbc().SQLEndTran(SQL_HANDLE_DBC, handle_, SQL_COMMIT), SQL_HANDLE_DBC, handle_, "SQLEndTran", engine_);
}

void OdbcConnection::Rollback() {
  Check(Odbc().SQLEndTran(SQL_HANDLE_DBC, handle_, SQL_ROLLBACK), SQL_HANDLE_DBC, handle_, "SQLEndTran", engine_);
}

std::string OdbcConnection::Info(std::uint16_t infoType) const {
  std::array<SQLWCHAR, 256> text{};
  SQLSMALLINT bytes = 0;
  // SQLGetInfoW takes and returns the length in bytes, not characters.
  Check(Odbc().SQLGetInfoW(handle_, infoType, text.data(), static_cast<SQLSMALLINT>(sizeof text), &bytes),
        SQL_HANDLE_DBC, handle_, "SQLGetInfo");
  const std::size_t characters =
      std::min(static_cast<std::size_t>(std::max<SQLSMALLINT>(bytes, 0)) / sizeof(SQLWCHAR), text.size() - 1);
  return NarrowText(text.data(), characters);
}

std::string OdbcConnection::TimeLimitToSend(std::int64_t seconds) {
  // An engine with nothing to send gives an empty statement, which sends nothing.
  std::string statement = TimeLimitStatement(engine_, seconds);
  // A repeat of the seconds last recorded sends nothing: with 30 recorded, 30 gives an empty text,
  // while 29 gives the statement and records 29.
  if (statement.empty() || seconds == timeLimitSent_) return {};
  // Recorded before the caller has run the statement; the header explains why a failure here does
  // not leave the count wrong.
  timeLimitSent_ = seconds;
  return statement;
}

std::string OdbcConnection::DriverName() const { return Info(SQL_DRIVER_NAME); }
std::string OdbcConnection::DriverVersion() const { return Info(SQL_DRIVER_VER); }
std::string OdbcConnection::ServerName() const { return Info(SQL_DBMS_NAME); }
std::string OdbcConnection::ServerVersion() const { return Info(SQL_DBMS_VER); }
std::string OdbcConnection::DatabaseName() const { return Info(SQL_DATABASE_NAME); }

// The handle is allocated under the connection's handle, and failures are read from the
// connection's diagnostics.
OdbcStatement::OdbcStatement(OdbcConnection& connection) : connection_(connection) {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  Check(Odbc().SQLAllocHandle(SQL_HANDLE_STMT, connection.handle(), &statement), SQL_HANDLE_DBC, connection.handle(),
        "SQLAllocHandle");
  handle_ = statement;
}

OdbcStatement::~OdbcStatement() { Odbc().SQLFreeHandle(SQL_HANDLE_STMT, handle_); }

void OdbcStatement::Execute(std::string_view sql, std::span<const SqlValue> values) {
  // The time limit is applied before the statement runs, so a passed deadline throws before
  // anything is sent.
  LimitTime("SQLExecDirect");
  Run(sql, values);
}

void OdbcStatement::LimitTime(const char* call) {
  const SQLULEN seconds = SecondsLeft(connection_.deadline(), call);
  // The attribute is set only when the seconds change, which spares a driver call for each
  // statement.
  if (seconds != queryTimeout_) {
    // A driver without timeouts says so and runs without one.
    Odbc().SQLSetStmtAttrW(handle_, SQL_ATTR_QUERY_TIMEOUT, AttributeValue(seconds), SQL_IS_UINTEGER);
    queryTimeout_ = seconds;
  }
  if (const std::string limit = connection_.TimeLimitToSend(static_cast<std::int64_t>(seconds)); !limit.empty()) {
    // Run is called here, not Execute, so sending the limit does not set the time again.
    Run(limit, {});
  }
}

void OdbcStatement::Run(std::string_view sql, std::span<const SqlValue> values) {
  // Closes any cursor left by an earlier result, which would otherwise block execution on the same
  // handle.
  Odbc().SQLFreeStmt(handle_, SQL_CLOSE);
  // Drops the earlier statement's bindings, so none of its markers stay bound to buffers that are
  // gone.
  Odbc().SQLFreeStmt(handle_, SQL_RESET_PARAMS);
  // What each marker is bound to, in place until the statement has run.
  struct BoundValue {
    SQLBIGINT integer = 0;
    std::vector<SQLWCHAR> text;
    SQLLEN indicator = 0;
  };
  // Sized once and never grown, so the addresses given to SQLBindParameter stay valid until
  // SQLExecDirectW reads them.
  std::vector<BoundValue> bound(values.size());
  for (std::size_t index = 0; index < values.size(); ++index) {
    BoundValue& value = bound[index];
    // ODBC numbers markers from 1, in the order of values.
    const auto marker = static_cast<SQLUSMALLINT>(index + 1);
    SQLRETURN result = SQL_SUCCESS;
    if (const auto* integer = std::get_if<std::optional<std::int64_t>>(&values[index])) {
      value.integer = integer->value_or(0);
      // An empty optional binds NULL through the indicator; the integer stays 0.
      value.indicator = integer->has_value() ? 0 : SQL_NULL_DATA;
      result = Odbc().SQLBindParameter(handle_, marker, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                       &value.integer, 0, &value.indicator);
    } else {
      value.text = WideText(std::get<std::string>(values[index]));
      const SQLULEN characters = value.text.size() - 1;
      // The indicator gives the length in bytes without the terminator: "abc" has 3 characters, an
      // indicator of 6 and a buffer of 8 bytes.
      value.indicator = static_cast<SQLLEN>(characters * sizeof(SQLWCHAR));
      result = Odbc().SQLBindParameter(handle_, marker, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                       std::max<SQLULEN>(characters, 1), 0, value.text.data(),
                                       static_cast<SQLLEN>(value.text.size() * sizeof(SQLWCHAR)), &value.indicator);
    }
    Check(result, SQL_HANDLE_STMT, handle_, "SQLBindParameter");
  }
  std::vector<SQLWCHAR> text = WideText(sql);
  const SQLRETURN result = Odbc().SQLExecDirectW(handle_, text.data(), SQL_NTS);
  // A searched UPDATE or DELETE that meets no row answers SQL_NO_DATA.
  if (result != SQL_NO_DATA) Check(result, SQL_HANDLE_STMT, handle_, "SQLExecDirect", connection_.engine());
}

void OdbcStatement::Catalog(CatalogList list, std::string_view table) {
  LimitTime("SQLTables");
  // Closes the previous result, as Run does, before the catalog function opens a new one.
  Odbc().SQLFreeStmt(handle_, SQL_CLOSE);
  std::vector<SQLWCHAR> name = WideText(table);
  // The connection's own database: a driver that serves several (MariaDB's)
  // lists the tables of every one otherwise.
  std::vector<SQLWCHAR> catalog = WideText(connection_.DatabaseName());
  // WideText("") holds only its terminator, so an empty database name passes a null catalog of
  // length 0 and does not narrow the search.
  const auto catalogLength = static_cast<SQLSMALLINT>(catalog.size() > 1 ? SQL_NTS : 0);
  SQLWCHAR* const catalogText = catalog.size() > 1 ? catalog.data() : nullptr;
  SQLRETURN result = SQL_SUCCESS;
  // Names the ODBC function that was called, for the error's message.
  const char* call = "SQLTables";
  switch (list) {
    case CatalogList::Tables: {
      // Only base tables are listed; views and other kinds are left out.
      std::vector<SQLWCHAR> type = WideText("TABLE");
      result = Odbc().SQLTablesW(handle_, catalogText, catalogLength, nullptr, 0, name.data(), SQL_NTS, type.data(),
                                 SQL_NTS);
      break;
    }
    case CatalogList::Columns:
      call = "SQLColumns";
      result =
          Odbc().SQLColumnsW(handle_, catalogText, catalogLength, nullptr, 0, name.data(), SQL_NTS, nullptr, 0);
      break;
    case CatalogList::Indexes:
      call = "SQLStatistics";
      // SQL_INDEX_ALL lists unique and non-unique indexes; SQL_QUICK lets the driver give table
      // statistics it already has rather than computing them.
      result = Odbc().SQLStatisticsW(handle_, catalogText, catalogLength, nullptr, 0, name.data(), SQL_NTS,
                                     SQL_INDEX_ALL, SQL_QUICK);
      break;
  }
  Check(result, SQL_HANDLE_STMT, handle_, call, connection_.engine());
}

bool OdbcStatement::Fetch() {
  const SQLRETURN result = Odbc().SQLFetch(handle_);
  // SQL_NO_DATA after the last row is the normal end, not an error.
  if (result == SQL_NO_DATA) return false;
  Check(result, SQL_HANDLE_STMT, handle_, "SQLFetch", connection_.engine());
  return true;
}

std::optional<std::int64_t> OdbcStatement::IntegerAt(int column) {
  SQLBIGINT value = 0;
  SQLLEN indicator = 0;
  // For a fixed-size type such as SQL_C_SBIGINT, ODBC ignores the buffer length, so 0 is passed;
  // the driver converts the column to a 64-bit integer.
  Check(Odbc().SQLGetData(handle_, static_cast<SQLUSMALLINT>(column), SQL_C_SBIGINT, &value, 0, &indicator),
        SQL_HANDLE_STMT, handle_, "SQLGetData");
  if (indicator == SQL_NULL_DATA) return std::nullopt;
  return value;
}

std::optional<std::string> OdbcStatement::TextAt(int column) {
  std::u16string text;
  std::array<SQLWCHAR, kTextPartCharacters> part{};
  for (;;) {
    SQLLEN indicator = 0;
    // Each call returns the next part of the column; after the last part has been read, the next
    // call gives SQL_NO_DATA.
    const SQLRETURN result = Odbc().SQLGetData(handle_, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR, part.data(),
                                               sizeof part, &indicator);
    if (result == SQL_NO_DATA) break;  // the last part was read
    Check(result, SQL_HANDLE_STMT, handle_, "SQLGetData");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    // A part that did not fit fills the buffer but for its terminator.
    const bool whole = indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) < sizeof part;
    const std::size_t characters = whole ? static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR) : part.size() - 1;
    text.append(part.data(), part.data() + characters);
    if (whole) break;
  }
  // Parts are gathered as UTF-16 and converted only at the end, so a surrogate pair split between
  // two parts is joined before conversion.
  return Utf8FromUtf16(text);
}

}  // namespace tarnix
