/*
 * Sets up a database fixture in a fixed order: the base set-up runs, two tables are created and
 * filled with three rows each, and last a query over the product table is tied to a data source.
 * The query is left closed, so a test decides when its bound controls first see data.
 */
#pragma once
// A small product table and an open query over it, for the data-aware control tests.
#include "platform/datasource.h"
#include "platform/query.h"
#include "platformdb.h"

class DbControlsTest : public PlatformDbTest {
protected:
    void SetUp() override
    {
        PlatformDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the SQL below would still run.
        if (IsSkipped())
            return;
        db().exec(QStringLiteral(
            "CREATE TABLE prod (id INT PRIMARY KEY AUTO_INCREMENT, descricao VARCHAR(30), obs TEXT, "
            "ativo TINYINT, dia DATE, dthr DATETIME, preco DECIMAL(15,2), qtd INT, tipo CHAR(1), "
            "idgrupo INT, foto BLOB) ENGINE=InnoDB"));
        db().exec(QStringLiteral(
            "CREATE TABLE grupo (idgrupo INT PRIMARY KEY, descricao VARCHAR(30), ativo TINYINT) ENGINE=InnoDB"));
        db().exec(QStringLiteral(
            "INSERT INTO grupo VALUES (1, 'BEBIDAS', 1), (2, 'LIMPEZA', 0), (3, 'GRAOS', 1)"));
        db().exec(QStringLiteral(
            "INSERT INTO prod (id, descricao, obs, ativo, dia, dthr, preco, qtd, tipo, idgrupo) VALUES "
            "(1, 'ARROZ', 'tipo 1', 1, '2024-02-29', '2024-03-05 08:30:00', 1234.56, 10, 'P', 3), "
            "(2, 'DETERGENTE', NULL, 0, NULL, NULL, NULL, NULL, 'I', 2), "
            "(3, 'CAFE', 'moido', 1, '2023-12-31', '2023-12-31 23:59:59', 0.10, 7, 'K', NULL)"));
        q.SetSQL(QStringLiteral("select * from prod order by id"));
        ds.SetDataSet(&q);
    }

    TQuery q;
    TDataSource ds;
};
