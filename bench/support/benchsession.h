#pragma once
// A terminal session for benchmarks: a fresh database cloned from the template that
// scripts/bench.sh loads, dm_global connected to it (company 1, terminal 1, user Admin) and dm_pdv.
#include "support/testdb.h"

#include <memory>

class TConnection;
class Tdm_global;
class Tdm_pdv;

class BenchSession {
public:
    BenchSession();
    ~BenchSession();
    BenchSession(const BenchSession &) = delete;
    BenchSession &operator=(const BenchSession &) = delete;

    QzTestDb &db() { return *m_db; }
    TConnection &conn();
    Tdm_pdv &pdv() { return *m_pdv; }

    // Reopens the session rows after the benchmark changed the company, terminal or user.
    void ReloadSession();

private:
    std::unique_ptr<QzTestDb> m_db;
    std::unique_ptr<Tdm_global> m_global;
    std::unique_ptr<Tdm_pdv> m_pdv;
};

// The program's one session, created on first use (then `prepare` runs on it) and freed by
// ReleaseSharedSession before the application ends.
BenchSession &SharedSession(void (*prepare)(BenchSession &) = nullptr);
void ReleaseSharedSession();

// Fills the catalogue with `count` products (ids from 1000), with barcodes, scale codes, groups,
// catalogues, a price table on some and running promotions on a few, sold in terminal 1's sector.
// Product 1000 + k has EAN 789 followed by k padded to 10 digits; every 97th product holds the
// word "GOIABADA" in its description.
void CreateProducts(QzTestDb &db, int count);
