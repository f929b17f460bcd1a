// The cash book against a real database: signed entries, transfers between companies written
// with their mirror or not at all, compensation, reversal, today's filter and the totals.
#include "financeiro_fixture.h"

#include "financeiro/dm_caixa_fin.h"
#include "platform/edatabaseerror.h"
#include "platform/memtable.h"

namespace {

// Amounts are given as decimal text with a point, so no binary floating-point value enters a
// comparison.
Currency M(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

// Fixture for the cash book's data module, without its window. Tests enter rows through Lancar or
// directly on q_fin_caixa, always PREPARARGRAVACAO first and Post after it, then read fin_caixa by
// SQL to see what was really stored.
class LivroCaixaTest : public FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        if (IsSkipped())
            return;
        dm = std::make_unique<Tdm_caixa_fin>();
        // Gives q_fin_caixa its first result, so that a test can append to it straight away.
        dm->FILTRARHOJE();
    }
    void TearDown() override
    {
        // The module is destroyed before the base class tears down what it set up, as its datasets
        // work on that database.
        dm.reset();
        FinanceiroTest::TearDown();
    }
    // Refers to a field of the current row, so call it after Append, Edit or Locate has placed the
    // cursor.
    TField &F(const char *campo) { return dm->q_fin_caixa->FieldByName(QString::fromLatin1(campo)); }
    // A new row as the window enters it, prepared and written.
    qint64 Lancar(int operacao, const char *valor, int conta = 1, int empresaDestino = 0, int contaDestino = 0, bool compensar = false)
    {
        dm->ABRIRLISTAS(false);
        dm->q_fin_caixa->Append();
        F("idfin_operacaocaixa").SetAsInteger(operacao);
        F("idfin_formapagto").SetAsInteger(1);
        F("idfin_contacaixa").SetAsInteger(conta);
        F("valor").SetAsMoney(M(valor));
        F("historico").SetAsString(QStringLiteral("LANÇAMENTO"));
        F("numerodoc").SetAsString(QStringLiteral("D-1"));
        // A destination company of 0 means no transfer, and the two destination fields are then
        // left null.
        if (empresaDestino) {
            F("idempresatransf").SetAsInteger(empresaDestino);
            F("idfin_contacaixatransf").SetAsInteger(contaDestino);
        }
        if (compensar)
            F("compensado").SetAsInteger(1);
        // Must come before Post: this step gives valor the sign of its operation and drops a
        // destination that does not belong to a transfer. Post then writes the row, and for a
        // transfer its mirror too.
        dm->PREPARARGRAVACAO();
        dm->q_fin_caixa->Post();
        // After Post, Tag holds the idfin_caixa of the new row; the tests use it as the key in
        // their queries.
        return dm->q_fin_caixa->Tag();
    }
    std::unique_ptr<Tdm_caixa_fin> dm;
};

} // namespace

// Covers three rules of saving: the operation decides the sign, a row changed by someone else is
// not overwritten, and only a transfer keeps its destination.
TEST_F(LivroCaixaTest, ValueTakesTheSignOfItsOperationAndKeepsItOnEdit)
{
    // Operation 6 takes money out, so 50 is stored as -50. Operation 5 brings money in, so -20 is
    // stored as 20.
    const qint64 saida = Lancar(6, "50");
    const qint64 entrada = Lancar(5, "-20"); // a minus typed by hand does not make an entry negative
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(valor, ':', idempresa, ':', idusuariocad, ':', idcentro_custo, ':', estornado, ':', "
                                  "DATE(dtbaixa) = CURDATE()) FROM fin_caixa WHERE idfin_caixa = %1").arg(saida)),
              QStringLiteral("-50.0000:1:1:1:0:1"));
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(valor) FROM fin_caixa WHERE idfin_caixa = %1").arg(entrada)), QStringLiteral("20.0000"));

    dm->FILTRARHOJE(); // rows are edited as the server holds them
    ASSERT_TRUE(dm->q_fin_caixa->Locate(QStringLiteral("idfin_caixa"), saida));
    dm->q_fin_caixa->Edit();
    F("valor").SetAsMoney(M("50")); // the window shows the absolute value while editing
    F("historico").SetAsString(QStringLiteral("SAÍDA CORRIGIDA"));
    // The sign is applied again on an edit: the 50 typed above goes back to the table as -50.
    dm->PREPARARGRAVACAO();
    dm->q_fin_caixa->Post();
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(valor, ':', historico) FROM fin_caixa WHERE idfin_caixa = %1").arg(saida)),
              QStringLiteral("-50.0000:SAÍDA CORRIGIDA"));

    // a row changed elsewhere since it was read is not overwritten, and the user is told
    db().exec(QStringLiteral("UPDATE fin_caixa SET historico = 'OUTRO TERMINAL' WHERE idfin_caixa = %1").arg(saida));
    // The dataset still holds the text read earlier while the server now has another one; that
    // difference makes Post throw.
    dm->q_fin_caixa->Edit();
    F("valor").SetAsMoney(M("70"));
    dm->PREPARARGRAVACAO();
    EXPECT_THROW(dm->q_fin_caixa->Post(), EDatabaseError);
    // The failed Post leaves the row in edit state; Cancel drops the 70 so that the next Append
    // starts from a clean dataset.
    dm->q_fin_caixa->Cancel();
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(valor, ':', historico) FROM fin_caixa WHERE idfin_caixa = %1").arg(saida)),
              QStringLiteral("-50.0000:OUTRO TERMINAL"));

    // only a transfer keeps a destination
    dm->q_fin_caixa->Append();
    F("idfin_operacaocaixa").SetAsInteger(5);
    F("idfin_formapagto").SetAsInteger(1);
    F("idfin_contacaixa").SetAsInteger(1);
    F("valor").SetAsMoney(M("1"));
    F("idempresatransf").SetAsInteger(2);
    F("idfin_contacaixatransf").SetAsInteger(3);
    dm->PREPARARGRAVACAO();
    EXPECT_TRUE(F("idempresatransf").IsNull());
    EXPECT_TRUE(F("idfin_contacaixatransf").IsNull());
    dm->q_fin_caixa->Post();
    // Operation 7 is the receiving side of a transfer. None may exist here, although the last row
    // was typed with a destination.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_caixa WHERE idfin_operacaocaixa = 7"), 0);
}

TEST_F(LivroCaixaTest, TransferBetweenCompaniesWritesItsMirror)
{
    // Operation 8 sends 200 from account 1 of company 1 to account 3 of company 2, already
    // compensated.
    const qint64 saida = Lancar(8, "200", 1, 2, 3, true);
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(idempresa, ':', idfin_contacaixa, ':', valor, ':', idempresatransf, ':', "
                                  "idfin_contacaixatransf) FROM fin_caixa WHERE idfin_caixa = %1").arg(saida)),
              QStringLiteral("1:1:-200.0000:2:3"));
    // The mirror belongs to the receiving company and account, with operation 7 and the opposite
    // sign. idfin_caixa2 and idempresa2 lead back to the source row; history, document number and
    // compensation are copied from it.
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(idempresa, ':', idfin_operacaocaixa, ':', idfin_contacaixa, ':', valor, ':', "
                                  "idfin_caixa2, ':', idempresa2, ':', historico, ':', numerodoc, ':', compensado, ':', "
                                  "idusuariocompensado, ':', DATE(dtbaixa) = CURDATE()) FROM fin_caixa WHERE idfin_caixa <> %1")
                       .arg(saida)),
              QStringLiteral("2:7:3:200.0000:%1:1:LANÇAMENTO:D-1:1:1:1").arg(saida));
    // an account transfer inside the company, not compensated
    const qint64 interna = Lancar(8, "35.5", 1, 1, 2);
    // The mirror is found by its link to the source row. It stays in company 1, moves to account
    // 2, and takes over the uncompensated state.
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(idempresa, ':', idfin_contacaixa, ':', valor, ':', compensado) FROM fin_caixa "
                                  "WHERE idfin_caixa2 = %1").arg(interna)),
              QStringLiteral("1:2:35.5000:0"));
    // the list of today shows this company's rows only
    dm->FILTRARHOJE();
    // Four rows exist: two sources and two mirrors. The mirror of the first transfer belongs to
    // company 2, which leaves three.
    EXPECT_EQ(dm->q_fin_caixa->RecordCount(), 3);
}

TEST_F(LivroCaixaTest, ATransferWhoseMirrorFailsWritesNeitherRow)
{
    // The trigger rejects only operation 7, so the source row is accepted and the mirror fails.
    // This is the case where a missing rollback would leave half a transfer behind.
    db().exec("CREATE TRIGGER tr_teste_espelho BEFORE INSERT ON fin_caixa FOR EACH ROW "
              "BEGIN IF NEW.idfin_operacaocaixa = 7 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'destino indisponível'; END IF; END");
    EXPECT_THROW(Lancar(8, "200", 1, 2, 3), EDatabaseError);
    // The accepted source row must have been rolled back with the mirror.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_caixa"), 0);
    // the entry is still on screen to be saved again
    EXPECT_EQ(dm->q_fin_caixa->State(), TDataSetState::dsInsert);
    db().exec("DROP TRIGGER tr_teste_espelho");
    // Posted again without PREPARARGRAVACAO, because the pending row still holds its prepared
    // values. Both rows are then written, source first.
    dm->q_fin_caixa->Post();
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(idfin_operacaocaixa, ':', valor) ORDER BY idfin_caixa) FROM fin_caixa"),
              QStringLiteral("8:-200.0000,7:200.0000"));
}

TEST_F(LivroCaixaTest, CompensationReversalAndTheFilterOfReversals)
{
    const qint64 a = Lancar(5, "100");
    const qint64 b = Lancar(6, "30");
    dm->COMPENSAR(a, true);
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(compensado, ':', idusuariocompensado, ':', dtcompensado IS NOT NULL) FROM fin_caixa "
                                  "WHERE idfin_caixa = %1").arg(a)),
              QStringLiteral("1:1:1"));
    dm->COMPENSAR(a, false);
    // nvl is needed because CONCAT returns null as soon as one argument is null, and the user
    // column must be null here.
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(compensado, ':', nvl(idusuariocompensado, '-'), ':', dtcompensado IS NULL) FROM fin_caixa "
                                  "WHERE idfin_caixa = %1").arg(a)),
              QStringLiteral("0:-:1"));
    dm->ESTORNAR(b);
    // Reversing keeps the original row, flags it, and adds a row of operation 4 with the opposite
    // amount, flagged as well, so the pair adds up to zero.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(idfin_operacaocaixa, ':', valor, ':', estornado) ORDER BY idfin_caixa) FROM fin_caixa"),
              QStringLiteral("5:100.0000:0,6:-30.0000:1,4:30.0000:1"));
    // a reversed row can no longer be compensated
    dm->COMPENSAR(b, true);
    EXPECT_EQ(integer(QStringLiteral("SELECT compensado FROM fin_caixa WHERE idfin_caixa = %1").arg(b)), 0);

    dm->FILTRARHOJE();
    EXPECT_EQ(dm->q_fin_caixa->RecordCount(), 3);
    ASSERT_TRUE(dm->q_fin_caixa->Locate(QStringLiteral("idfin_caixa"), b));
    // ALTERAVEL judges the row the cursor is on, hence the Locate before each call: the reversed
    // row is locked, the ordinary one can be changed.
    EXPECT_FALSE(Tdm_caixa_fin::ALTERAVEL(*dm->q_fin_caixa));
    ASSERT_TRUE(dm->q_fin_caixa->Locate(QStringLiteral("idfin_caixa"), a));
    EXPECT_TRUE(Tdm_caixa_fin::ALTERAVEL(*dm->q_fin_caixa));
    TMemTable *t = dm->mem_total;
    // Entries are 100 plus the 30 of the reversing row, exits are the original -30, and the
    // balance is 130 - 30 = 100 over three rows.
    EXPECT_EQ(t->FieldByName(QStringLiteral("tot_entrada")).AsMoney(), M("130"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("tot_saida")).AsMoney(), M("-30"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("tot_final")).AsMoney(), M("100"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("qtd_parc")).AsInteger(), 3);

    struct Caso {
        QVariant estornado;
        int linhas;
    };
    // 0 finds the ordinary entry. 1 gives one row, although both rows of the reversed pair carry
    // the flag. A null value applies no such filter and lists all three.
    for (const Caso &c : {Caso{0, 1}, Caso{1, 1}, Caso{QVariant(), 3}}) {
        dm->REABRIR({{QStringLiteral("filtro"), 1}, {QStringLiteral("semdata"), 1}, {QStringLiteral("estornado"), c.estornado}});
        EXPECT_EQ(dm->q_fin_caixa->RecordCount(), c.linhas) << c.estornado.toString().toStdString();
    }
}

TEST_F(LivroCaixaTest, AZeroRowCountsAsAnEntryAndFiltersFindByDocumentAndValue)
{
    Lancar(5, "0");
    Lancar(6, "12.5");
    dm->FILTRARHOJE();
    EXPECT_EQ(dm->mem_total->FieldByName(QStringLiteral("tot_entrada")).AsMoney(), Currency());
    // The total of exits keeps its minus sign, as the stored rows do.
    EXPECT_EQ(dm->mem_total->FieldByName(QStringLiteral("tot_saida")).AsMoney(), M("-12.5"));
    // The bounds are compared with the signed value: -12.5 lies between -13 and -12, while the
    // zero row does not. The lower bound is therefore the larger expense.
    dm->REABRIR({{QStringLiteral("filtro"), 1}, {QStringLiteral("semdata"), 1}, {QStringLiteral("valorini"), -13},
                 {QStringLiteral("valorfim"), -12}});
    EXPECT_EQ(dm->q_fin_caixa->RecordCount(), 1);
    // Part of the document number is enough: "D-" matches the "D-1" that Lancar gives each row.
    // The value range of the previous call no longer applies, so both rows return.
    dm->REABRIR({{QStringLiteral("pesquisa"), QStringLiteral("D-")}});
    EXPECT_EQ(dm->q_fin_caixa->RecordCount(), 2);
    dm->REABRIR({{QStringLiteral("pesquisa"), QStringLiteral("NADA")}});
    EXPECT_EQ(dm->q_fin_caixa->RecordCount(), 0);
}
