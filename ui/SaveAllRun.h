#pragma once
// Where a "save all" run stands: the scans still to do, the one open and its
// cuts, what was saved and what was not.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <vector>

#include "Overview.h"
#include "ScanSource.h"

struct TSaveAllRun {
    std::vector<int> Scans;  // batch indexes, in batch order
    std::size_t NextScan = 0;
    int Scan = -1;  // the open one
    std::shared_ptr<const TScanSource> Source;
    std::vector<TSaveAllCut> Cuts;
    std::size_t NextCut = 0;
    bool Stopping = false;
    int Saved = 0;
    std::vector<int> NotFound;  // scans with no frame found or placed
    QStringList Failures;
};
