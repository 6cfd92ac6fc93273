/*
 * Exercises the shared HTTP client against a server in the test process: what it sends, how it
 * classifies answers, and when its callbacks run. A request finishes in the background and its
 * answer waits in the main-thread queue until the test runs that queue, which is when the callback
 * fills an Answer. The tests therefore send, pump until the answer is marked as called, and then
 * compare. Client and queue are both process-wide, so every test ends by destroying the one and
 * clearing the other.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <vector>
#include <string>
#include <thread>

#include "LoopbackServer.h"
#include "engine/base/Log.h"
#include "engine/platform/MainThreadQueue.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainThreadQueue;
using nettest::pumpUntil;

namespace {

// What a response callback saw, copied out for checks after it returns. The initial status of -1
// means that no callback ran, unlike the 0 reported when no connection could be made.
struct Answer {
  bool called = false;
  bool tooLarge = false;
  int calls = 0;
  bool succeeded = false;
  long status = -1;
  std::string body;
  std::string error;
  std::string tag;
  std::thread::id thread;
  HttpClient* client = nullptr;
};

// Builds a request whose callback copies the response into the answer. The answer is captured by
// reference, so it must stay alive for as long as the callback can still run.
std::shared_ptr<HttpRequest> makeRequest(HttpRequest::Type type, const std::string& url, Answer& answer) {
  auto request = std::make_shared<HttpRequest>();
  request->setRequestType(type);
  request->setUrl(url);
  request->setResponseCallback([&answer](HttpClient* client, HttpResponse* response) {
    answer.called = true;
    // Counted as well as flagged, so that a second delivery of the same answer can be noticed.
    ++answer.calls;
    answer.succeeded = response->isSucceed();
    answer.tooLarge = response->isTooLarge();
    answer.status = response->getResponseCode();
    // Copied by range, so NUL bytes within the body survive.
    answer.body.assign(response->getResponseData().begin(), response->getResponseData().end());
    answer.error = response->getErrorBuffer();
    answer.tag = response->getHttpRequest()->getTag();
    answer.thread = std::this_thread::get_id();
    answer.client = client;
  });
  return request;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThreadQueue::getInstance().clear();
    auto& s = server_.server();
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/octet-stream");
    });
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
    s.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server broke", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      // Holds for up to 10 seconds, far longer than the read time-outs of the tests that ask for
      // this path, so it is the client that gives up first.
      server_.hold();
      res.set_content("too late", "text/plain");
    });
    // Promises 100 bytes, sends 10, then closes the connection.
    s.Get("/drop", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("0123456789", 10);
        return false;
      });
    });
    // Set anew for each test, because the teardown destroys the client. The short limits keep the
    // failing cases quick.
    HttpClient::getInstance()->setTimeoutForConnect(0.5);
    HttpClient::getInstance()->setTimeoutForRead(0.5);
  }
  void TearDown() override {
    // The client goes before the queue is cleared, so that it cannot add an answer afterwards.
    HttpClient::destroyInstance();
    MainThreadQueue::getInstance().clear();
  }

  nettest::LoopbackServer server_;
};

TEST_F(HttpClientTest, PostBodyArrivesByteForByteAndAnswersOnMainThreadAfterRunPending) {
  // Form text is sent unencoded: separators, spaces, UTF-8, a raw high byte and a NUL.
  const char raw[] = "name=Kim Min&job=fire&fighter=a+b%20c&word=\xEC\x86\x8C\xEB\xB0\xA9\xFF" "\x00" "end";
  // The explicit length keeps the embedded NUL, at which a plain conversion from the array would
  // stop; the 1 taken off is the literal's own terminator. The literal is split before "end"
  // because the letter e would otherwise be read as another hex digit of the escape.
  const std::string body(raw, sizeof(raw) - 1);
  Answer answer;
  auto request = makeRequest(HttpRequest::Type::POST, server_.url("/echo"), answer);
  request->setRequestData(body.data(), body.size());
  request->setTag("init");
  HttpClient* client = HttpClient::getInstance();
  client->send(request);
  // The request counts as in flight from the moment send() returns until its answer has been
  // delivered.
  EXPECT_EQ(client->inFlight(), 1u);

  // Waits until the answer is queued but does not run it, which makes it possible to check that
  // the callback has not fired yet.
  ASSERT_TRUE(MainThreadQueue::getInstance().waitForPending(5.0));
  EXPECT_FALSE(answer.called) << "the answer must wait for the main thread's tick";
  MainThreadQueue::getInstance().runPending();

  ASSERT_TRUE(answer.called);
  // The callback must run on the thread that runs the queue, not on the one that did the transfer.
  EXPECT_EQ(answer.thread, std::this_thread::get_id());
  EXPECT_EQ(answer.client, client);
  EXPECT_TRUE(answer.succeeded);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, body);
  EXPECT_EQ(answer.tag, "init");
  EXPECT_EQ(client->inFlight(), 0u);
}

TEST_F(HttpClientTest, PostSendsFormContentType) {
  std::string type;
  // The handler writes the local variable on a server thread. The test reads it after the answer
  // has arrived, when the handler is done with it.
  server_.server().Post("/type", [&type](const httplib::Request& req, httplib::Response& res) {
    type = req.get_header_value("Content-Type");
    res.set_content("", "text/plain");
  });
  Answer answer;
  auto request = makeRequest(HttpRequest::Type::POST, server_.url("/type"), answer);
  request->setRequestData("a=1", 3);
  HttpClient::getInstance()->send(request);
  ASSERT_TRUE(pumpUntil([&] { return answer.called; }));
  EXPECT_TRUE(answer.succeeded);
  EXPECT_EQ(type, "application/x-www-form-urlencoded");
}

// One request and the answer expected from it. A failed request can still carry a status and a
// body.
struct OutcomeCase {
  const char* name;
  const char* path;  // on the test server; nullptr: a port where nothing listens
  bool succeeded;
  long status;
  const char* body;
};

std::ostream& operator<<(std::ostream& out, const OutcomeCase& c) { return out << c.name; }

class HttpClientOutcomeTest : public HttpClientTest, public ::testing::WithParamInterface<OutcomeCase> {};

// The status alone does not decide success: the dropped connection reports 200 with the 10 bytes
// that came, yet counts as failed because 100 were promised. The refused one has status 0 and no
// body.
TEST_P(HttpClientOutcomeTest, ReportsSuccessOnlyForCompleted2xx) {
  const OutcomeCase& c = GetParam();
  Answer answer;
  std::string url = c.path ? server_.url(c.path) : nettest::refusedUrl();
  HttpClient::getInstance()->send(makeRequest(HttpRequest::Type::GET, url, answer));
  ASSERT_TRUE(pumpUntil([&] { return answer.called; }, 5.0));
  EXPECT_EQ(answer.succeeded, c.succeeded);
  EXPECT_EQ(answer.status, c.status);
  EXPECT_EQ(answer.body, c.body);
  // Every failure needs an error text, including a 404 or 500 whose transfer itself went through.
  if (!c.succeeded) {
    EXPECT_FALSE(answer.error.empty());
  }
  EXPECT_EQ(HttpClient::getInstance()->inFlight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientOutcomeTest,
    ::testing::Values(OutcomeCase{"ok", "/ok", true, 200, "fine"},
                      OutcomeCase{"server_error_keeps_body", "/fail", false, 500, "server broke"},
                      OutcomeCase{"not_found", "/missing", false, 404, "no such thing"},
                      OutcomeCase{"refused", nullptr, false, 0, ""},
                      OutcomeCase{"dropped_mid_body", "/drop", false, 200, "0123456789"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, AnAnswerOverItsCeilingStopsAsItArrivesAndNothingOfItIsKept) {
  // Atomic because the server's thread adds to it while the test thread reads it.
  std::atomic<long long> streamed{0};
  auto& s = server_.server();
  // No length: only the bytes as they come can tell; it stops when the client goes.
  s.Get("/endless", [&streamed](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [&streamed](size_t, httplib::DataSink& sink) {
      static const std::string piece(64 * 1024, 'x');
      // A failed write means that the client has closed the connection, and returning false then
      // ends the handler.
      if (!sink.write(piece.data(), piece.size())) return false;
      streamed += static_cast<long long>(piece.size());
      return true;
    });
  });
  s.Get("/declared", [](const httplib::Request&, httplib::Response& res) {
    // One byte over the ceiling of 1000, while the next route sends exactly 1000 and must pass.
    res.set_content(std::string(1001, 'x'), "text/plain");
  });
  s.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000, 'x'), "text/plain");
  });
  // Long enough that only the ceiling can end the endless answer in time.
  HttpClient::getInstance()->setTimeoutForRead(60);
  std::vector<std::string> lines;
  engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });

  struct Case {
    const char* path;
    size_t ceiling;
    bool succeeded;
    size_t bodySize;
  } cases[] = {
      {"/exact", 1000, true, 1000},
      {"/declared", 1000, false, 0},
      {"/endless", 1u << 20, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts each case with no lines, so the count below covers this request alone.
    lines.clear();
    Answer answer;
    auto request = makeRequest(HttpRequest::Type::GET, server_.url(c.path), answer);
    request->setMaxResponseSize(c.ceiling);
    HttpClient::getInstance()->send(request);
    ASSERT_TRUE(pumpUntil([&] { return answer.called; }, 10.0));
    EXPECT_EQ(answer.succeeded, c.succeeded);
    // In these cases size is the sole cause of failure, so the flag must be the exact opposite of
    // success.
    EXPECT_EQ(answer.tooLarge, !c.succeeded);
    EXPECT_EQ(answer.body.size(), c.bodySize);
    if (!c.succeeded) {
      // An answer that is too large logs exactly one line, which has to name the ceiling, as in
      // "answer over 1000 bytes".
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find("answer over " + std::to_string(c.ceiling) + " bytes"), std::string::npos) << lines[0];
    }
  }
  engine::setLogSink(nullptr);
  // Stopped near the ceiling, not at the end of the time-out (socket buffers aside).
  EXPECT_LT(streamed.load(), 64ll << 20);
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
  HttpClient::getInstance()->setTimeoutForConnect(0.2);
  HttpClient::getInstance()->setTimeoutForRead(0.3);
  Answer answer;
  auto start = std::chrono::steady_clock::now();
  HttpClient::getInstance()->send(makeRequest(HttpRequest::Type::GET, server_.url("/hang"), answer));
  ASSERT_TRUE(pumpUntil([&] { return answer.called; }, 5.0));
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(answer.succeeded);
  EXPECT_FALSE(answer.error.empty());
  // The lower bound sits a little under the 0.3 second limit to allow for timer slack. The upper
  // one is well below the 10 seconds for which the server holds, so passing both shows that the
  // time-out ended the request.
  EXPECT_GE(elapsed, 0.25);
  EXPECT_LT(elapsed, 3.0);
}

TEST_F(HttpClientTest, TimeOutsStayFinite) {
  HttpClient* client = HttpClient::getInstance();
  client->setTimeoutForConnect(2.0);
  client->setTimeoutForRead(3.0);
  // Zero and negative values are ignored and the previous ones stay, so 2.0 and 3.0 are still read
  // back.
  client->setTimeoutForConnect(0);
  client->setTimeoutForRead(-1);
  EXPECT_EQ(client->getTimeoutForConnect(), 2.0);
  EXPECT_EQ(client->getTimeoutForRead(), 3.0);
}

TEST_F(HttpClientTest, AddressOutsideHttpIsRefused) {
  // Picture addresses come from service answers; they must not read local files.
  Answer answer;
  HttpClient::getInstance()->send(makeRequest(HttpRequest::Type::GET, "file:///etc/hostname", answer));
  // A refused address is still answered through the callback, so a caller waiting for it is not
  // left hanging.
  ASSERT_TRUE(pumpUntil([&] { return answer.called; }));
  EXPECT_FALSE(answer.succeeded);
  EXPECT_TRUE(answer.body.empty());
}

TEST_F(HttpClientTest, AnswersAreDeliveredForEveryRequestInFlight) {
  Answer first, second, third;
  HttpClient* client = HttpClient::getInstance();
  client->send(makeRequest(HttpRequest::Type::GET, server_.url("/ok"), first));
  client->send(makeRequest(HttpRequest::Type::GET, server_.url("/fail"), second));
  client->send(makeRequest(HttpRequest::Type::GET, server_.url("/ok"), third));
  // The queue has not run since the first send, so even an answer that came quickly is undelivered
  // and still counted.
  EXPECT_EQ(client->inFlight(), 3u);
  ASSERT_TRUE(pumpUntil([&] { return first.called && second.called && third.called; }));
  EXPECT_TRUE(first.succeeded);
  EXPECT_FALSE(second.succeeded);
  EXPECT_TRUE(third.succeeded);
  // Each of the three was called at least once, so a sum of 3 means exactly once each.
  EXPECT_EQ(first.calls + second.calls + third.calls, 3);
  EXPECT_EQ(client->inFlight(), 0u);
}

TEST_F(HttpClientTest, DestroyWithRequestInFlightFiresNothingAndClientComesBack) {
  Answer hanging;
  HttpClient::getInstance()->send(makeRequest(HttpRequest::Type::GET, server_.url("/hang"), hanging));
  HttpClient::destroyInstance();
  // Nothing may reach the queue within 0.3 seconds of the destruction, neither an answer nor an
  // error for the aborted request.
  EXPECT_FALSE(MainThreadQueue::getInstance().waitForPending(0.3));
  MainThreadQueue::getInstance().runPending();
  EXPECT_FALSE(hanging.called);

  Answer later;
  // Asking for the instance after its destruction creates a new client. It starts with nothing in
  // flight and needs its time-out set again.
  HttpClient* client = HttpClient::getInstance();
  client->setTimeoutForRead(0.5);
  EXPECT_EQ(client->inFlight(), 0u);
  client->send(makeRequest(HttpRequest::Type::GET, server_.url("/ok"), later));
  ASSERT_TRUE(pumpUntil([&] { return later.called; }));
  EXPECT_TRUE(later.succeeded);
  EXPECT_EQ(later.client, client);
  EXPECT_FALSE(hanging.called);
}

TEST_F(HttpClientTest, DestroyDropsAnAnswerAlreadyQueued) {
  Answer answer;
  HttpClient::getInstance()->send(makeRequest(HttpRequest::Type::GET, server_.url("/ok"), answer));
  // Makes sure that the answer is already in the queue, so the test covers dropping a queued call
  // and not aborting a transfer.
  ASSERT_TRUE(MainThreadQueue::getInstance().waitForPending(5.0));
  HttpClient::destroyInstance();
  MainThreadQueue::getInstance().runPending();
  EXPECT_FALSE(answer.called);
}

TEST_F(HttpClientTest, CallbackMayDestroyTheClient) {
  // A job left from inside an answer releases the client there and then;
  // whichever answer comes first, the other one must not follow it.
  int calls = 0;
  auto destroyOnAnswer = [&calls](HttpClient*, HttpResponse*) {
    ++calls;
    HttpClient::destroyInstance();
  };
  // Both requests go out before the queue runs, so they belong to the same client and the first
  // answer finds the other still outstanding.
  for (int i = 0; i < 2; ++i) {
    auto request = std::make_shared<HttpRequest>();
    request->setUrl(server_.url("/ok"));
    request->setResponseCallback(destroyOnAnswer);
    HttpClient::getInstance()->send(request);
  }
  ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
  // Pumps for the full 0.3 seconds, long enough for a second answer to show itself if it had not
  // been dropped.
  pumpUntil([] { return false; }, 0.3);
  EXPECT_EQ(calls, 1);
}

}  // namespace
