// Start-up to the login window: the data modules and main windows the program builds, then the
// login window shown; beside a bare dialog shown after one query.
#include "cadastros/dm_cadastro.h"
#include "cadastros/frmperfil_acesso.h"
#include "cadastros/frmusuario.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "core/frmlogin.h"
#include "core/frmprincipal.h"
#include "pdv/dm_pdv.h"
#include "pdv/frmprincipalpdv.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A turn builds the modules and windows from nothing and shows the login window; taking them down
// is kept out of the measured time.
void startup(benchmark::State &st)
{
    for (auto _ : st) {
        // The data modules are handed to dono as their owner. The two main windows have none and
        // are deleted by hand below.
        auto dono = std::make_unique<QObject>();
        // A global is assigned before the next constructor runs, so later modules and windows can
        // reach the earlier ones through it.
        dm_global = new Tdm_global(dono.get());
        dm_consulta_reports = new Tdm_consulta_reports(dono.get());
        dm_cadastro = new Tdm_cadastro(dono.get());
        dm_fiscal = new Tdm_fiscal(dono.get());
        dm_controle = new Tdm_controle(dono.get());
        TfrmUsuario::REGISTRAR();
        Tfrmperfil_acesso::REGISTRAR();
        dm_reports = new Tdm_reports(dono.get());
        dm_pdv = new Tdm_pdv(dono.get());
        frmprincipalpdv = new Tfrmprincipalpdv;
        FrmPrincipal = new TFrmPrincipal;
        {
            Tfrmlogin login;
            login.show();
            // show() alone leaves events waiting; running them here puts the window's first
            // display inside the measured time.
            QCoreApplication::processEvents();
        }
        st.PauseTiming();
        // The windows go first, while the data modules they were built on still exist.
        delete FrmPrincipal;
        delete frmprincipalpdv;
        FrmPrincipal = nullptr;
        frmprincipalpdv = nullptr;
        dono.reset();
        // dono.reset() has deleted the modules, so the globals are cleared and none dangles into
        // the next turn.
        dm_global = nullptr;
        dm_consulta_reports = nullptr;
        dm_cadastro = nullptr;
        dm_fiscal = nullptr;
        dm_controle = nullptr;
        dm_reports = nullptr;
        dm_pdv = nullptr;
        st.ResumeTiming();
    }
}

void startup_reference(benchmark::State &st)
{
    const QzTestDbParams p = QzTestDb::serverParams();
    for (auto _ : st) {
        {
            // The inner block ends the lives of db and q before removeDatabase, which requires
            // that nothing still uses the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench_inicio"));
            db.setHostName(p.host);
            db.setPort(p.port);
            db.setUserName(p.user);
            db.setPassword(p.password);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT 1"));
            QDialog d;
            auto *l = new QLabel(QStringLiteral("Usuário"), &d);
            l->show();
            d.show();
            QCoreApplication::processEvents();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_inicio"));
    }
}

} // namespace

BENCHMARK(startup)->Name("start-up to the login window")->Unit(benchmark::kMillisecond);
BENCHMARK(startup_reference)->Name("start-up to the login window/reference")->Unit(benchmark::kMillisecond);
