#include "core/funcoes.h"
#include "support/testdb.h"

// The demo data the README promises: company 1 with its parameters, sector, deposit,
// terminal 1 and the user "Admin" whose password "admin" is kept only as a hash.
TEST_F(DbTest, DemoDataIsComplete)
{
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM empresa e JOIN empresa_parametro p ON p.idempresa = e.idempresa"
                          " JOIN municipio m ON m.idmunicipio = e.idmunicipio WHERE e.idempresa = 1").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM pdv_terminal t JOIN pdv_setor s ON s.idpdv_setor = t.idpdv_setor"
                          " JOIN deposito d ON d.iddeposito = s.iddeposito WHERE t.idpdv_terminal = 1").toInt(), 1);
    EXPECT_TRUE(FVALIDACPFCNPJ(db().scalar("SELECT cpfcnpj FROM empresa WHERE idempresa = 1").toString()));
    const QString senha = db().scalar("SELECT senha FROM usuario WHERE login = 'Admin'").toString();
    EXPECT_TRUE(SENHAEHASH(senha));
    EXPECT_TRUE(CONFERESENHA(QStringLiteral("admin"), senha));
    EXPECT_EQ(db().scalar("SELECT pdv_abrircaixa + pdv_cancelarvenda FROM perfil_acesso p JOIN usuario u"
                          " ON u.idperfil_acesso = p.idperfil_acesso WHERE u.login = 'Admin'").toInt(), 2);
}
