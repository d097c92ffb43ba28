// A helper of the results service's browser and end-to-end checks: prints the path and query the
// game publishes for a result (the game's own encoder), or writes a sealed table.dat that holds
// one result, as the game's result window would.
//   results_fixture path SCORE TYPE NAME
//   results_fixture table FILE SCORE TYPE NAME
#include "FileKey.h"
#include "ResultsPayload.h"
#include "TScoresTable.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "path" && argc == 5) {
        const std::string address = ResultsPayload::Address(
            ResultsPayload::Text(static_cast<std::int32_t>(std::atol(argv[2])), argv[3], argv[4]));
        std::printf("/cgi-bin/gameres.pl?e=%s\n", address.substr(address.find("e=") + 2).c_str());
        return 0;
    }
    if (mode == "table" && argc == 6) {
        TScoresTable table(BuiltInFileKey());
        table.AddRecord(std::string("2027-1-2\t") + argv[5] + "\t" + argv[4] + "\t" + argv[3]);
        return table.Save(argv[2]) ? 0 : 1;
    }
    std::fputs("usage: results_fixture path SCORE TYPE NAME | table FILE SCORE TYPE NAME\n",
               stderr);
    return 2;
}
