#pragma once
// A bracketed external-database clause of a Jet statement, as the parser hands it to a driver:
//   [Excel 8.0;HDR=NO;IMEX=1;DATABASE=/data/客户.xls].[Sheet1$]
//   [Text;FMT=Delimited;DATABASE=/data/].[list.csv]      [Text;DATABASE=/out/].result.txt
//   [dBASE III;DATABASE=/data].people.dbf                [;DATABASE=/data/a.mdb].表一
// The part before the first ';' is the kind ("Excel 8.0", "Text", "dBASE III", "" for Access);
// the rest are KEY=VALUE options, keys upper-cased, values as written. DATABASE is the file (Excel,
// Access) or the folder (Text, dBASE; with or without a trailing separator).

#include <map>
#include <string>

namespace tabulon {

struct ExternalDatabase {
    std::string kind;                           // as written, e.g. "Excel 12.0", "Dbase III"
    std::map<std::string, std::string> options;  // upper-cased keys: DATABASE, HDR, IMEX, FMT, ...

    std::string option(const std::string& upper_key, const std::string& fallback = "") const {
        auto it = options.find(upper_key);
        return it == options.end() ? fallback : it->second;
    }
    std::string database() const { return option("DATABASE"); }
};

}  // namespace tabulon
