/*
 * Shows existing records in a read-only grid, in one of two layouts picked when the page is built.
 * The flag passed to the constructor decides the grid's object name, its data source and its
 * columns together, so one class serves both products and persons. The page opens no query and
 * keeps no result: the rows come from the shared data module, and the selection is simply the
 * current row of that data source.
 */
#include "pdv/dialogs/paginacadastrolocalizado.h"

#include "core/dm_consulta_reports.h"
#include "platform/dbgrid.h"

#include <QLabel>
#include <QVBoxLayout>

TPaginaCadastroLocalizado::TPaginaCadastroLocalizado(Tfrmdlgpdv_geral *dialogo, bool produtos)
    : TPaginaPdvGeral(dialogo)
{
    auto *v = new QVBoxLayout(this);
    lblCadastroLocalizado = new QLabel(QStringLiteral("Cadastro localizado!"), this);
    lblCadastroLocalizado->setObjectName(QStringLiteral("lblCadastroLocalizado"));
    lblCadastroLocalizado->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(lblCadastroLocalizado);
    dbg_cadastro = new TDBGrid(this);
    // The member is the same in both layouts, but the object name differs, so a lookup by name
    // must use the one that fits the flag.
    dbg_cadastro->setObjectName(produtos ? QStringLiteral("dbg_produto") : QStringLiteral("dbg_pessoa"));
    dbg_cadastro->SetReadOnly(true);
    if (produtos) {
        dbg_cadastro->SetDataSource(dm_consulta_reports->ds_pesq_produto_cad);
        dbg_cadastro->SetColumns({Coluna("EAN", "Código de Barras(EAN)"), Coluna("codbarras", "Código"),
                                  Coluna("descricao", "Descrição")});
    } else {
        dbg_cadastro->SetDataSource(dm_consulta_reports->ds_pesq_pessoa_cad);
        dbg_cadastro->SetColumns({Coluna("razaosocial", "Razão Social"), Coluna("nomefantasia", "Nome Fantasia"),
                                  Coluna("telefone1", "Telefone 1"), Coluna("telefone2", "Telefone 2"),
                                  Coluna("cpfcnpj", "CPF/CNPJ"), Coluna("rg", "RG"), Coluna("codmatricula", "Matrícula"),
                                  Coluna("clientefornecedor", "Tipo"), Coluna("viunculo", "Vínculo"),
                                  Coluna("dtclientedesde", "Cliente desde"), Coluna("dtcadastro", "Cadastro"),
                                  Coluna("usuariocad", "Usuário")});
    }
    // The stretch factor gives the spare height to the grid, while the heading keeps its own.
    v->addWidget(dbg_cadastro, 1);
}
