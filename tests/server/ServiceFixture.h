// The results service in process over a SQLite store in a scratch folder, for the service's
// suites: requests answered as the HTTP front hands them over, whole games published with their
// lines, rows stored directly as results of older builds kept in a store are.
#pragma once

#include "HonestGames.h"
#include "ResultService.h"
#include "ResultStore.h"
#include "ResultsPayload.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class ServiceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        store = ResultStore::Open("sqlite:" + folder.File("results.db"), 2, error);
        ASSERT_TRUE(store) << error;
        service = std::make_unique<ResultService>(*store, settings);
    }

    // A request from the loopback address, with the reader's Accept-Language when one is given.
    ResultService::Reply Get(const std::string& path,
                             std::multimap<std::string, std::string> params = {},
                             const std::string& acceptLanguage = "") {
        ResultService::Request request;
        request.path = path;
        request.params = std::move(params);
        request.remoteAddress = "127.0.0.1";
        request.acceptLanguage = acceptLanguage;
        request.nowMs = now;
        request.steadyMs = now;
        return service->Answer(request);
    }

    ResultService::Reply Publish(const HonestResult& game, const std::string& name,
                                 const std::string& acceptLanguage = "") {
        const std::string address = ResultsPayload::Address(
            ResultsPayload::Text(game.score, game.line.gameType, name, game.line));
        return Get("/cgi-bin/gameres.pl", {{"e", address.substr(address.find("e=") + 2)}},
                   acceptLanguage);
    }

    // A result without a line, stored directly.
    void Seed(std::int64_t score, GameType type, const std::string& name) {
        NewResult result;
        result.gameType = GameTypeNumber(type);
        result.score = score;
        result.name = name;
        result.arrivedMs = now++;
        AddOutcome added;
        ASSERT_TRUE(store->Add(result, 0, added));
    }

    std::int64_t Total(GameType type) {
        std::vector<StoredResult> rows;
        std::int64_t total = -1;
        EXPECT_TRUE(store->Page(GameTypeNumber(type), 0, 1, rows, total));
        return total;
    }

    ScratchFolder folder;
    ResultService::Settings settings{0, 60000};
    std::unique_ptr<ResultStore> store;
    std::unique_ptr<ResultService> service;
    std::int64_t now = 1767225600000; // 2026-01-01
};
