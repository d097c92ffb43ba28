// Fuzzes the results service's reading of requests. The first byte chooses the mode: even, the
// rest is the value of e= for the decoder and field checks; odd, it is a request target (path and
// query) that cpp-httplib's own parser splits and ResultService answers over an in-memory store.
// Whatever is accepted must hold up: a plausible score, a clean name, the same fields after the
// game's encoding again, and no markup from the input on any page.
#include "ResultService.h"
#include "ResultStore.h"
#include "ResultsCode.h"
#include "ResultsPayload.h"
#include "ScoreBounds.h"
#include "Submission.h"

#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<ResultStore> store;
std::unique_ptr<ResultService> service;
int runsOnStore = 0;

void Check(bool condition) {
    if (!condition) std::abort();
}

void FreshStore() {
    std::string error;
    store = ResultStore::Open("sqlite::memory:", 1, error);
    Check(store != nullptr);
    service = std::make_unique<ResultService>(*store, ResultService::Settings{0, 60000});
    runsOnStore = 0;
}

void CheckSubmission(const std::string& digits) {
    const Submission read = Submission::FromDigits(digits);
    if (read.status != Submission::Status::ok) {
        Check(read.name.empty() &&
              (read.score == 0 || read.status == Submission::Status::wrongScore));
        return;
    }
    Check(digits.size() <= Submission::maxDigits);
    Check(ScoreBounds::IsReachable(read.gameType, read.score));
    Check(read.name.size() <= Submission::maxNameBytes);
    for (const char c : read.name)
        Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    if (read.hasLine) {
        // An accepted line is a whole game that replays, in its canonical form, to the score.
        const GameLine::Outcome replayed = read.line.Check();
        Check(replayed.status == GameLine::Replay::ok && replayed.playerScore == read.score &&
              replayed.canonical == read.line.moves);
        return;
    }
    // The game's own text of these fields encodes to the very digits that were accepted.
    const std::string text =
        ResultsPayload::Text(static_cast<std::int32_t>(read.score), read.gameType, read.name);
    Check(ResultsCode::Encode(text) == digits);
}

bool HasScript(const std::string& body) {
    for (std::size_t i = 0; i + 7 <= body.size(); ++i) {
        if (body[i] != '<') continue;
        std::string tag = body.substr(i + 1, 6);
        for (char& c : tag)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (tag == "script") return true;
    }
    return false;
}

void CheckRequest(const std::string& target) {
    if (!store || ++runsOnStore > 5000) FreshStore();
    const std::size_t question = target.find('?');
    ResultService::Request request;
    request.path = httplib::detail::decode_url(target.substr(0, question), false);
    httplib::Params params;
    if (question != std::string::npos)
        httplib::detail::parse_query_text(target.substr(question + 1), params);
    request.params.insert(params.begin(), params.end());
    request.remoteAddress = "127.0.0.1";
    request.nowMs = 1767225600000;
    request.steadyMs = 0;
    const ResultService::Reply reply = service->Answer(request);
    Check(reply.status == 200 || reply.status == 400 || reply.status == 404);
    Check(!reply.body.empty());
    Check(!HasScript(reply.body));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        CheckSubmission(rest);
    } else {
        CheckRequest(rest);
    }
    return 0;
}
