// A small X session manager (XSMP over ICE) for the tests, driven line by line on standard
// input. It prints "SESSION_MANAGER=<address>" once it listens, then what its one client
// does: "registered", "restart-style N" (the client's restart hint), "save-done",
// "closed". Commands: "checkpoint" asks the client to save as for a checkpoint, "shutdown"
// as at the end of the session, "cancel" cancels that end, "die" tells the client to end.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

SmsConn g_client = nullptr;
std::vector<IceConn> g_connections;

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

Status OnRegister(SmsConn connection, SmPointer, char* previous_id) {
  char* id = previous_id != nullptr ? previous_id : SmsGenerateClientID(connection);
  SmsRegisterClientReply(connection, id);
  Say("registered");
  return 1;
}

void OnInteractRequest(SmsConn connection, SmPointer, int) { SmsInteract(connection); }
void OnInteractDone(SmsConn, SmPointer, Bool) {}
void OnSaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void OnPhase2(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }

void OnSaveYourselfDone(SmsConn connection, SmPointer, Bool) {
  SmsSaveComplete(connection);
  Say("save-done");
}

void OnCloseConnection(SmsConn connection, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  SmsCleanUp(connection);
  g_client = nullptr;
  Say("closed");
}

void OnSetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(properties[i]->name, SmRestartStyleHint) == 0 && properties[i]->num_vals == 1 &&
        properties[i]->vals[0].length >= 1) {
      const int style = *static_cast<unsigned char*>(properties[i]->vals[0].value);
      std::printf("restart-style %d\n", style);
      std::fflush(stdout);
    }
    SmFreeProperty(properties[i]);
  }
  std::free(properties);
}

void OnDeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void OnGetProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

Status OnNewClient(SmsConn connection, SmPointer, unsigned long* mask, SmsCallbacks* callbacks,
                   char**) {
  g_client = connection;
  *mask = 0;
  callbacks->register_client = {OnRegister, nullptr};
  callbacks->interact_request = {OnInteractRequest, nullptr};
  callbacks->interact_done = {OnInteractDone, nullptr};
  callbacks->save_yourself_request = {OnSaveYourselfRequest, nullptr};
  callbacks->save_yourself_phase2_request = {OnPhase2, nullptr};
  callbacks->save_yourself_done = {OnSaveYourselfDone, nullptr};
  callbacks->close_connection = {OnCloseConnection, nullptr};
  callbacks->set_properties = {OnSetProperties, nullptr};
  callbacks->delete_properties = {OnDeleteProperties, nullptr};
  callbacks->get_properties = {OnGetProperties, nullptr};
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  return 1;
}

Bool AnyHost(char*) { return True; }

// A client that goes away is noticed in the loop below; ICE's default handler would exit.
void IgnoreIoError(IceConn) {}

void Command(const std::string& line) {
  if (g_client == nullptr) return;
  if (line == "checkpoint") {
    SmsSaveYourself(g_client, SmSaveBoth, False, SmInteractStyleAny, False);
  } else if (line == "shutdown") {
    SmsSaveYourself(g_client, SmSaveBoth, True, SmInteractStyleAny, False);
  } else if (line == "cancel") {
    SmsShutdownCancelled(g_client);
  } else if (line == "die") {
    SmsDie(g_client);
  }
}

}  // namespace

int main() {
  IceSetIOErrorHandler(IgnoreIoError);
  char error[256] = {};
  if (!SmsInitialize("quorvenex-test-sm", "1.0", OnNewClient, nullptr, AnyHost, sizeof error,
                     error)) {
    std::fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  // A socket name of its own: ICE's default, the process id, may be taken by a socket that
  // another user's manager left in /tmp/.ICE-unix, which this user cannot remove.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::string port = "quorvenex-test-sm-" + std::to_string(::getpid()) + '-' +
                     std::to_string(now.tv_sec) + '-' + std::to_string(now.tv_nsec);
  if (!IceListenForWellKnownConnections(port.data(), &count, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "IceListenForWellKnownConnections: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], AnyHost);
  char* address = IceComposeNetworkIdList(count, listeners);
  std::printf("SESSION_MANAGER=%s\n", address);
  std::fflush(stdout);
  std::free(address);

  std::string pending;
  for (;;) {
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    for (int i = 0; i < count; ++i)
      fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    for (IceConn c : g_connections) fds.push_back({IceConnectionNumber(c), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) {
      char chunk[256];
      const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (got <= 0) {  // the test has ended; closing the listeners removes their sockets
        IceFreeListenObjs(count, listeners);
        return 0;
      }
      pending.append(chunk, static_cast<size_t>(got));
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        Command(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
    }
    for (int i = 0; i < count; ++i) {
      if (fds[1 + i].revents == 0) continue;
      IceAcceptStatus status;
      IceConn connection = IceAcceptConnection(listeners[i], &status);
      if (connection == nullptr) continue;
      IceConnectStatus state;
      while ((state = IceConnectionStatus(connection)) == IceConnectPending) {
        IceProcessMessages(connection, nullptr, nullptr);
      }
      if (state == IceConnectAccepted) {
        g_connections.push_back(connection);
      } else {
        IceCloseConnection(connection);
      }
    }
    for (size_t i = 0; i < g_connections.size(); ++i) {
      if (fds[1 + count + i].revents == 0) continue;
      if (IceProcessMessages(g_connections[i], nullptr, nullptr) == IceProcessMessagesIOError) {
        IceSetShutdownNegotiation(g_connections[i], False);
        IceCloseConnection(g_connections[i]);
        g_connections.erase(g_connections.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
}
