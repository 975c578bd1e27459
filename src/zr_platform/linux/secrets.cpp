#include "zr_platform/secrets.h"

#include <dbus/dbus.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "zr_base/text.h"
#include "zr_platform/linux/secret_session.h"

// The Secret Service's D-Bus interface spoken directly, on libdbus, which the window's toolkit has loaded already: the
// kept session is read beside the window's making, and a library that brought a main loop, a bus connection and a
// thread of its own would hold up the window's loading and come back after the first frame.
namespace zr_platform {
namespace {

using zr_base::fail;
using zr_base::Result;

constexpr const char* service_name = "org.freedesktop.secrets";
constexpr const char* service_path = "/org/freedesktop/secrets";
constexpr const char* service_interface = "org.freedesktop.Secret.Service";
constexpr const char* collection_interface = "org.freedesktop.Secret.Collection";
constexpr const char* item_interface = "org.freedesktop.Secret.Item";
constexpr const char* prompt_interface = "org.freedesktop.Secret.Prompt";
constexpr const char* session_interface = "org.freedesktop.Secret.Session";
constexpr const char* default_collection = "/org/freedesktop/secrets/aliases/default";
constexpr const char* no_object = "/";
constexpr const char* algorithm = "dh-ietf1024-sha256-aes128-cbc-pkcs7";
/// The attributes by which the entries have always been stored, so that those that users have are found.
constexpr const char* schema = "org.freedesktop.Secret.Generic";

constexpr const char* locked = "the keyring is locked";
/// libdbus's own default for a call's answer.
constexpr int call_timeout_ms = 25'000;
/// How long a call that the service answered as unknown waits before it is asked again.
constexpr auto unknown_object_pause = std::chrono::milliseconds(50);
/// A prompt waits for a person to type the keyring's password.
constexpr auto prompt_timeout = std::chrono::minutes(2);

struct Unref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, Unref>;

/// What libdbus reports, freed.
class BusError {
 public:
  BusError() { dbus_error_init(&error_); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { dbus_error_free(&error_); }

  DBusError* out() { return &error_; }
  explicit operator bool() const { return dbus_error_is_set(&error_); }
  bool is(const char* name) const { return dbus_error_has_name(&error_, name); }
  std::string text() const { return error_.message ? error_.message : "no reason given"; }

 private:
  DBusError error_;
};

/// A failed call: the service's error name tells a locked collection or a missing one from the rest.
struct CallFailure {
  std::string name;
  std::string text;
};

std::string failure_text(const CallFailure& failure) {
  if (failure.name == "org.freedesktop.Secret.Error.IsLocked") return locked;
  if (failure.name == DBUS_ERROR_SERVICE_UNKNOWN) return "no secret service runs";
  return "the secret service refuses: " + failure.text;
}

template <class T>
Result<T> plainly(Result<T, CallFailure>&& result) {
  if (!result) return fail(failure_text(result.error()));
  return std::move(*result);
}

Message method(const char* path, const char* interface, const char* name) {
  return Message(dbus_message_new_method_call(service_name, path, interface, name));
}

void add_string(DBusMessageIter* to, const char* text) { dbus_message_iter_append_basic(to, DBUS_TYPE_STRING, &text); }
void add_string(DBusMessageIter* to, const std::string& text) { add_string(to, text.c_str()); }

void add_path(DBusMessageIter* to, const char* path) {
  dbus_message_iter_append_basic(to, DBUS_TYPE_OBJECT_PATH, &path);
}

void add_bool(DBusMessageIter* to, bool value) {
  const dbus_bool_t flag = value;
  dbus_message_iter_append_basic(to, DBUS_TYPE_BOOLEAN, &flag);
}

void add_bytes(DBusMessageIter* to, std::string_view bytes) {
  DBusMessageIter array;
  dbus_message_iter_open_container(to, DBUS_TYPE_ARRAY, DBUS_TYPE_BYTE_AS_STRING, &array);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  dbus_message_iter_append_fixed_array(&array, DBUS_TYPE_BYTE, &data, static_cast<int>(bytes.size()));
  dbus_message_iter_close_container(to, &array);
}

template <class Fill>
void add_container(DBusMessageIter* to, int type, const char* signature, Fill fill) {
  DBusMessageIter inner;
  dbus_message_iter_open_container(to, type, signature, &inner);
  fill(&inner);
  dbus_message_iter_close_container(to, &inner);
}

/// a{ss}
void add_attributes(DBusMessageIter* to, const SecretName& name) {
  add_container(to, DBUS_TYPE_ARRAY, "{ss}", [&](DBusMessageIter* map) {
    for (const auto& attribute :
         {std::pair{"xdg:schema", schema}, {"service", name.service.c_str()}, {"username", name.user.c_str()}})
      add_container(map, DBUS_TYPE_DICT_ENTRY, nullptr, [&](DBusMessageIter* entry) {
        add_string(entry, attribute.first);
        add_string(entry, attribute.second);
      });
  });
}

/// An entry of a{sv}.
template <class Fill>
void add_property(DBusMessageIter* map, const char* key, const char* signature, Fill fill) {
  add_container(map, DBUS_TYPE_DICT_ENTRY, nullptr, [&](DBusMessageIter* entry) {
    add_string(entry, key);
    add_container(entry, DBUS_TYPE_VARIANT, signature, fill);
  });
}

/// The iterator's value if it has that type, else nothing.
template <class T>
std::optional<T> basic(DBusMessageIter* at, int type) {
  if (dbus_message_iter_get_arg_type(at) != type) return std::nullopt;
  T value{};
  dbus_message_iter_get_basic(at, &value);
  return value;
}

std::optional<std::string> bytes_at(DBusMessageIter* at) {
  if (dbus_message_iter_get_arg_type(at) != DBUS_TYPE_ARRAY || dbus_message_iter_get_element_type(at) != DBUS_TYPE_BYTE)
    return std::nullopt;
  DBusMessageIter array;
  dbus_message_iter_recurse(at, &array);
  const char* data = nullptr;
  int size = 0;
  dbus_message_iter_get_fixed_array(&array, &data, &size);
  return std::string(data ? data : "", static_cast<std::size_t>(size));
}

/// The object paths of an answer's arguments, which are all of type ao.
Result<std::vector<std::vector<std::string>>> path_lists(DBusMessage* answer, int count) {
  std::vector<std::vector<std::string>> lists;
  DBusMessageIter at;
  bool more = dbus_message_iter_init(answer, &at);
  for (int i = 0; i < count; ++i, more = dbus_message_iter_next(&at)) {
    if (!more || dbus_message_iter_get_arg_type(&at) != DBUS_TYPE_ARRAY) break;
    DBusMessageIter array;
    dbus_message_iter_recurse(&at, &array);
    auto& paths = lists.emplace_back();
    while (const auto path = basic<const char*>(&array, DBUS_TYPE_OBJECT_PATH)) {
      paths.emplace_back(*path);
      dbus_message_iter_next(&array);
    }
  }
  if (lists.size() != static_cast<std::size_t>(count)) return fail("the secret service's answer is not understood");
  return lists;
}

/// The answer's first argument, an object path.
Result<std::string> path_of(DBusMessage* answer) {
  DBusMessageIter at;
  if (!dbus_message_iter_init(answer, &at)) return fail("the secret service's answer is not understood");
  const auto path = basic<const char*>(&at, DBUS_TYPE_OBJECT_PATH);
  if (!path) return fail("the secret service's answer is not understood");
  return std::string(*path);
}

/// The session bus as the secret store uses it: one connection, made at the first use and kept for the whole run, and
/// lent to one use at a time. The keyring daemon of common desktops aborts, now and then, when a program's connections
/// come and go in quick succession (it loses the caller of a session being opened), and takes every program's secrets
/// with it until it is started again, locked: a connection for each use, from a few threads at once, brought that
/// about within a few hundred uses.
class Bus {
 public:
  static Result<Bus> connect() {
    static const bool threads = dbus_threads_init_default();
    if (!threads) return fail("the session bus cannot be reached: no threads");
    static std::mutex in_use;
    std::unique_lock lent(in_use);
    // Never closed: it goes with the process.
    static DBusConnection* kept = nullptr;
    if (kept && !dbus_connection_get_is_connected(kept)) {
      dbus_connection_close(kept);
      dbus_connection_unref(kept);
      kept = nullptr;
    }
    if (!kept) {
      BusError error;
      kept = dbus_bus_get_private(DBUS_BUS_SESSION, error.out());
      if (!kept) return fail("the session bus cannot be reached: " + error.text());
      dbus_connection_set_exit_on_disconnect(kept, false);
    }
    return Bus(kept, std::move(lent));
  }

  Result<Message, CallFailure> call(const Message& request, int timeout_ms = call_timeout_ms) const {
    if (!request) return tl::unexpected(CallFailure{"", "out of memory"});
    auto answer = send(request.get(), timeout_ms);
    // The service makes its objects known to each new caller as it first hears from it, and on a busy machine a call
    // can come before that: it then answers that the object or its method is unknown, which a moment later it knows.
    // Asked once more, an object that is really missing is still missing.
    if (!answer &&
        (answer.error().name == DBUS_ERROR_UNKNOWN_METHOD || answer.error().name == DBUS_ERROR_UNKNOWN_OBJECT)) {
      std::this_thread::sleep_for(unknown_object_pause);
      const Message again(dbus_message_copy(request.get()));
      if (!again) return tl::unexpected(CallFailure{"", "out of memory"});
      answer = send(again.get(), timeout_ms);
    }
    return answer;
  }

  /// Shows the service's prompt and waits, a bounded time, for the person to answer it. Dismissed or unanswered, the
  /// keyring stays locked.
  Result<Message> prompt(const std::string& path) const {
    const std::string rule =
        "type='signal',interface='" + std::string(prompt_interface) + "',member='Completed',path='" + path + "'";
    BusError error;
    dbus_bus_add_match(connection_, rule.c_str(), error.out());
    if (error) return fail("the secret service's prompt cannot be followed: " + error.text());
    // The connection is kept: what it listens for goes with the prompt.
    const std::unique_ptr<const std::string, std::function<void(const std::string*)>> listening(
        &rule, [this](const std::string* heard) { dbus_bus_remove_match(connection_, heard->c_str(), nullptr); });
    auto show = method(path.c_str(), prompt_interface, "Prompt");
    DBusMessageIter arguments;
    dbus_message_iter_init_append(show.get(), &arguments);
    add_string(&arguments, "");  // no window of ours to stand over
    const auto shown = ZR_TRY(plainly(call(show)));
    // Only the service's own answer counts: any peer on the bus can send us a signal.
    const std::string service = dbus_message_get_sender(shown.get()) ? dbus_message_get_sender(shown.get()) : "";

    // The answer may have come already, with the call's reply, and so it is looked for before waiting for more.
    const auto deadline = std::chrono::steady_clock::now() + prompt_timeout;
    for (;;) {
      while (Message signal{dbus_connection_pop_message(connection_)}) {
        if (!dbus_message_is_signal(signal.get(), prompt_interface, "Completed") ||
            !dbus_message_has_path(signal.get(), path.c_str()) || service.empty() ||
            !dbus_message_has_sender(signal.get(), service.c_str()))
          continue;
        DBusMessageIter at;
        const auto dismissed =
            dbus_message_iter_init(signal.get(), &at) ? basic<dbus_bool_t>(&at, DBUS_TYPE_BOOLEAN) : std::nullopt;
        if (!dismissed) return fail("the secret service's prompt is not understood");
        if (*dismissed) return fail(locked);
        return Message(std::move(signal));
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      if (!dbus_connection_get_is_connected(connection_) ||
          !dbus_connection_read_write(connection_, static_cast<int>(left)))
        return fail("the secret service went away during its prompt");
    }
    (void)call(method(path.c_str(), prompt_interface, "Dismiss"), 1000);
    return fail(locked);
  }

  /// The service's "prompt" answer: none, or shown and waited for.
  Result<> follow(const std::string& prompt_path) const {
    if (prompt_path == no_object) return {};
    ZR_TRY(prompt(prompt_path));
    return {};
  }

 private:
  Bus(DBusConnection* connection, std::unique_lock<std::mutex> lent)
      : connection_(connection), lent_(std::move(lent)) {}

  Result<Message, CallFailure> send(DBusMessage* request, int timeout_ms) const {
    BusError error;
    Message answer(dbus_connection_send_with_reply_and_block(connection_, request, timeout_ms, error.out()));
    if (!answer) return tl::unexpected(CallFailure{error.out()->name ? error.out()->name : "", error.text()});
    return answer;
  }

  DBusConnection* connection_;
  std::unique_lock<std::mutex> lent_;
};

/// The service's items of that name, unlocked and locked.
struct Found {
  std::vector<std::string> unlocked;
  std::vector<std::string> locked;
};

Result<Found> search(const Bus& bus, const SecretName& name) {
  auto request = method(service_path, service_interface, "SearchItems");
  DBusMessageIter arguments;
  dbus_message_iter_init_append(request.get(), &arguments);
  add_attributes(&arguments, name);
  const auto answer = ZR_TRY(plainly(bus.call(request)));
  auto lists = ZR_TRY(path_lists(answer.get(), 2));
  return Found{std::move(lists[0]), std::move(lists[1])};
}

/// An encrypted session with the service, closed when it goes: the connection that opened it stays.
struct Session {
  Session(const Bus& bus, std::string path, SecretSessionKey key)
      : path(std::move(path)), key(std::move(key)), bus_(&bus) {}
  Session(Session&& other) noexcept
      : path(std::move(other.path)), key(std::move(other.key)), bus_(std::exchange(other.bus_, nullptr)) {}
  Session& operator=(Session&&) = delete;
  ~Session() {
    if (!bus_) return;
    Message close = method(path.c_str(), session_interface, "Close");
    // A service that went away is not started again to be told.
    if (close) dbus_message_set_auto_start(close.get(), false);
    (void)bus_->call(close);
  }

  std::string path;
  SecretSessionKey key;

 private:
  const Bus* bus_;
};

Result<Session> open_session(const Bus& bus) {
  auto key = ZR_TRY(SecretSessionKey::generate());
  auto request = method(service_path, service_interface, "OpenSession");
  DBusMessageIter arguments;
  dbus_message_iter_init_append(request.get(), &arguments);
  add_string(&arguments, algorithm);
  add_container(&arguments, DBUS_TYPE_VARIANT, "ay", [&](DBusMessageIter* in) { add_bytes(in, key.public_key()); });
  const auto answer = ZR_TRY(plainly(bus.call(request)));

  DBusMessageIter at;
  DBusMessageIter output;
  if (!dbus_message_iter_init(answer.get(), &at) || dbus_message_iter_get_arg_type(&at) != DBUS_TYPE_VARIANT)
    return fail("the secret service's session is not understood");
  dbus_message_iter_recurse(&at, &output);
  const auto theirs = bytes_at(&output);
  const auto path = dbus_message_iter_next(&at) ? basic<const char*>(&at, DBUS_TYPE_OBJECT_PATH) : std::nullopt;
  if (!theirs || !path) return fail("the secret service's session is not understood");
  ZR_TRY(key.agree(*theirs));
  return Session(bus, *path, std::move(key));
}

Result<std::string> secret_of(const Bus& bus, const std::string& item) {
  const auto session = ZR_TRY(open_session(bus));
  auto request = method(item.c_str(), item_interface, "GetSecret");
  DBusMessageIter arguments;
  dbus_message_iter_init_append(request.get(), &arguments);
  add_path(&arguments, session.path.c_str());
  const auto answer = ZR_TRY(plainly(bus.call(request)));

  // ((oayays)): the session, the parameters, the value and its content type.
  DBusMessageIter at;
  DBusMessageIter secret;
  if (!dbus_message_iter_init(answer.get(), &at) || dbus_message_iter_get_arg_type(&at) != DBUS_TYPE_STRUCT)
    return fail("the secret service's secret is not understood");
  dbus_message_iter_recurse(&at, &secret);
  dbus_message_iter_next(&secret);
  const auto parameters = bytes_at(&secret);
  dbus_message_iter_next(&secret);
  const auto value = bytes_at(&secret);
  if (!parameters || !value) return fail("the secret service's secret is not understood");
  return session.key.decrypt(*parameters, *value);
}

/// Creates the default collection as other programs do where there is none, which the service asks the person about.
Result<std::string> create_default_collection(const Bus& bus) {
  auto request = method(service_path, service_interface, "CreateCollection");
  DBusMessageIter arguments;
  dbus_message_iter_init_append(request.get(), &arguments);
  add_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", [&](DBusMessageIter* map) {
    add_property(map, "org.freedesktop.Secret.Collection.Label", DBUS_TYPE_STRING_AS_STRING,
                 [&](DBusMessageIter* in) { add_string(in, "Default keyring"); });
  });
  add_string(&arguments, "default");
  const auto answer = ZR_TRY(plainly(bus.call(request)));
  auto made = ZR_TRY(path_of(answer.get()));
  if (made != no_object) return made;

  DBusMessageIter prompt_path;
  const char* prompt = nullptr;
  if (!dbus_message_iter_init(answer.get(), &prompt_path) || !dbus_message_iter_next(&prompt_path) ||
      !(prompt = basic<const char*>(&prompt_path, DBUS_TYPE_OBJECT_PATH).value_or(nullptr)))
    return fail("the secret service's answer is not understood");
  const auto completed = ZR_TRY(bus.prompt(prompt));
  // Completed(b dismissed, v result), the result being the collection's path.
  DBusMessageIter at;
  DBusMessageIter result;
  if (!dbus_message_iter_init(completed.get(), &at) || !dbus_message_iter_next(&at) ||
      dbus_message_iter_get_arg_type(&at) != DBUS_TYPE_VARIANT)
    return fail("the secret service's prompt is not understood");
  dbus_message_iter_recurse(&at, &result);
  const auto path = basic<const char*>(&result, DBUS_TYPE_OBJECT_PATH);
  if (!path || std::string_view(*path) == no_object) return fail("the secret service made no default keyring");
  return std::string(*path);
}

Result<> unlock(const Bus& bus, const std::string& collection) {
  auto request = method(service_path, service_interface, "Unlock");
  DBusMessageIter arguments;
  dbus_message_iter_init_append(request.get(), &arguments);
  add_container(&arguments, DBUS_TYPE_ARRAY, DBUS_TYPE_OBJECT_PATH_AS_STRING,
                [&](DBusMessageIter* paths) { add_path(paths, collection.c_str()); });
  const auto answer = ZR_TRY(plainly(bus.call(request)));
  DBusMessageIter at;
  if (!dbus_message_iter_init(answer.get(), &at) || !dbus_message_iter_next(&at))
    return fail("the secret service's answer is not understood");
  const auto prompt = basic<const char*>(&at, DBUS_TYPE_OBJECT_PATH);
  if (!prompt) return fail("the secret service's answer is not understood");
  return bus.follow(*prompt);
}

Result<Message, CallFailure> create_item(const Bus& bus, const std::string& collection, const Session& session,
                                         const SecretName& name, const SecretSessionKey::Sealed& sealed) {
  auto request = method(collection.c_str(), collection_interface, "CreateItem");
  DBusMessageIter arguments;
  dbus_message_iter_init_append(request.get(), &arguments);
  add_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", [&](DBusMessageIter* map) {
    add_property(map, "org.freedesktop.Secret.Item.Label", DBUS_TYPE_STRING_AS_STRING,
                 [&](DBusMessageIter* in) { add_string(in, name.service + ": " + name.user); });
    add_property(map, "org.freedesktop.Secret.Item.Attributes", "a{ss}",
                 [&](DBusMessageIter* in) { add_attributes(in, name); });
  });
  add_container(&arguments, DBUS_TYPE_STRUCT, nullptr, [&](DBusMessageIter* secret) {
    add_path(secret, session.path.c_str());
    add_bytes(secret, sealed.parameters);
    add_bytes(secret, sealed.value);
    add_string(secret, "text/plain");
  });
  add_bool(&arguments, true);  // replacing the entry of the same attributes
  return bus.call(request);
}

bool names_no_collection(const CallFailure& failure) {
  return failure.name == "org.freedesktop.Secret.Error.NoSuchObject" || failure.name == DBUS_ERROR_UNKNOWN_METHOD ||
         failure.name == DBUS_ERROR_UNKNOWN_OBJECT;
}

/// libdbus ends the process on a string that is not UTF-8.
Result<> check(const SecretName& name) {
  for (const auto* text : {&name.service, &name.user})
    if (!zr_base::text::is_utf8(*text) || text->find('\0') != std::string::npos)
      return fail("a secret's name must be text");
  return {};
}

}  // namespace

zr_base::Result<std::optional<std::string>> read_secret(const SecretName& name) {
  ZR_TRY(check(name));
  const auto bus = ZR_TRY(Bus::connect());
  const auto found = ZR_TRY(search(bus, name));
  // A locked entry is not unlocked here: the kept session is read as the program starts, before any window could
  // stand under a prompt, and signing in again unlocks the keyring in writing.
  if (found.unlocked.empty()) {
    if (!found.locked.empty()) return fail(locked);
    return std::nullopt;
  }
  return ZR_TRY(secret_of(bus, found.unlocked.front()));
}

zr_base::Result<> write_secret(const SecretName& name, const std::string& text) {
  ZR_TRY(check(name));
  const auto bus = ZR_TRY(Bus::connect());
  const auto session = ZR_TRY(open_session(bus));
  const auto sealed = ZR_TRY(session.key.encrypt(text));
  std::string collection = default_collection;
  auto made = create_item(bus, collection, session, name, sealed);
  if (!made && names_no_collection(made.error())) {
    collection = ZR_TRY(create_default_collection(bus));
    made = create_item(bus, collection, session, name, sealed);
  }
  if (!made && made.error().name == "org.freedesktop.Secret.Error.IsLocked") {
    ZR_TRY(unlock(bus, collection));
    made = create_item(bus, collection, session, name, sealed);
  }
  const auto answer = ZR_TRY(plainly(std::move(made)));
  DBusMessageIter at;
  if (!dbus_message_iter_init(answer.get(), &at) || !dbus_message_iter_next(&at))
    return fail("the secret service's answer is not understood");
  const auto prompt = basic<const char*>(&at, DBUS_TYPE_OBJECT_PATH);
  if (!prompt) return fail("the secret service's answer is not understood");
  return bus.follow(*prompt);
}

zr_base::Result<> remove_secret(const SecretName& name) {
  ZR_TRY(check(name));
  const auto bus = ZR_TRY(Bus::connect());
  const auto found = ZR_TRY(search(bus, name));
  if (!found.locked.empty()) return fail(locked);
  for (const auto& item : found.unlocked) {
    const auto answer = ZR_TRY(plainly(bus.call(method(item.c_str(), item_interface, "Delete"))));
    const auto prompt = ZR_TRY(path_of(answer.get()));
    ZR_TRY(bus.follow(prompt));
  }
  return {};
}

}  // namespace zr_platform
