/*
 * Checks TSqlParser with tables of SQL text and expected results, without a database. The cases
 * concentrate on places where a plain text search would go wrong: colons, semicolons and commas
 * inside literals, comments, subqueries and nested parentheses.
 */
#include "platform/sqlparser.h"

#include <gtest/gtest.h>

TEST(SqlParser, FindsParametersOutsideLiteralsAndComments)
{
    struct Case {
        const char *sql;
        const char *positional;
        QStringList names;
    };
    // Each placeholder yields one name, with its case and repeats kept, so names line up with the
    // question marks: ":id, :ID, :id" gives three. Doubled and backslashed quotes keep a literal
    // open, and ":=" and "::" are not parameters.
    const Case cases[] = {
        {"select * from t where a = :a and b = :b", "select * from t where a = ? and b = ?", {"a", "b"}},
        {"select :id, :ID, :id", "select ?, ?, ?", {"id", "ID", "id"}},
        {"select ':x' , \":y\", `:z` from t where c=:c", "select ':x' , \":y\", `:z` from t where c=?", {"c"}},
        {"select 'it''s :no', 'a\\':no' from t where d=:d", "select 'it''s :no', 'a\\':no' from t where d=?", {"d"}},
        {"set @v := 1; select @v + :p", "set @v := 1; select @v + ?", {"p"}},
        {"select 1 -- :comment\n, :real /* :block */ # :hash\n", "select 1 -- :comment\n, ? /* :block */ # :hash\n", {"real"}},
        {"select '10:30' as h, :when_", "select '10:30' as h, ?", {"when_"}},
        {"select a::b", "select a::b", {}},
        {"select :ação", "select ?", {"ação"}},
    };
    for (const Case &c : cases) {
        const auto p = TSqlParser::Parse(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.positional, QString::fromUtf8(c.positional)) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
    // Unlike Parse, this drops repeats without regard to case and keeps the first spelling.
    EXPECT_EQ(TSqlParser::ParamNames(QStringLiteral("select :id, :ID, :x")), (QStringList{"id", "x"}));
}

TEST(SqlParser, SplitsStatementsAndReadsTheMainTable)
{
    // The semicolon inside the literal does not split, and the blank piece at the end is dropped.
    EXPECT_EQ(TSqlParser::SplitStatements(QStringLiteral("update a set x=';'; delete from b;  ;")),
              (QStringList{"update a set x=';'", "delete from b"}));
    struct Case {
        const char *sql;
        const char *table;
        const char *alias;
    };
    // The table comes from the outer FROM, not from a subquery in the column list. Backquotes and
    // the database prefix are removed, and a keyword such as where or ORDER is not mistaken for an
    // alias.
    const Case cases[] = {
        {"select * from banco where idbanco = :id", "banco", ""},
        {"select t.*, s.descricao as dcsetor from pdv_terminal t inner join pdv_setor s on s.idpdv_setor = t.idpdv_setor", "pdv_terminal", "t"},
        {"select (select max(x) from other) as m, a.* from `movimento` as a where 1", "movimento", "a"},
        {"select * from db.produto p", "produto", "p"},
        {"SELECT * FROM uf ORDER BY nomeestado", "uf", ""},
    };
    for (const Case &c : cases) {
        QString table, alias;
        ASSERT_TRUE(TSqlParser::MainTable(QString::fromUtf8(c.sql), &table, &alias)) << c.sql;
        EXPECT_EQ(table, QString::fromUtf8(c.table)) << c.sql;
        EXPECT_EQ(alias, QString::fromUtf8(c.alias)) << c.sql;
    }
}

TEST(SqlParser, TakesASimpleInsertApart)
{
    TSqlParser::Insert ins;
    // The commas inside concat, one of them quoted, must not split the value, or the three values
    // would no longer match the three columns.
    ASSERT_TRUE(TSqlParser::ParseInsert(QStringLiteral("insert into movimento (idmovimento, historico, total)\n values (:idmovimento, concat(:a, ','), :total)"), &ins));
    EXPECT_EQ(ins.head, QStringLiteral("insert into movimento"));
    EXPECT_EQ(ins.columns, (QStringList{"idmovimento", "historico", "total"}));
    EXPECT_EQ(ins.values, (QStringList{":idmovimento", "concat(:a, ',')", ":total"}));
    EXPECT_FALSE(TSqlParser::ParseInsert(QStringLiteral("insert into t (a) values (1), (2)"), nullptr));
    EXPECT_FALSE(TSqlParser::ParseInsert(QStringLiteral("insert into t (a) select 1"), nullptr));
    EXPECT_FALSE(TSqlParser::ParseInsert(QStringLiteral("update t set a = 1"), nullptr));
}
