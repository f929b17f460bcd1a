-- Demo data: company, sector, deposit, terminal and the user "Admin" (demo values only).
SET NAMES utf8mb4;

-- application core: demo company, sector, deposit, terminal 1 and the user "Admin"
INSERT INTO municipio (idmunicipio, nomemunicipio, uf, ibge_codigo) VALUES (1, 'São Paulo', 'SP', '3550308');
-- Tax regimes of the issuer, by their code in the fiscal document (CRT).
INSERT INTO tipoempresa (idtipoempresa, descricao) VALUES
  (1, 'SIMPLES NACIONAL'), (2, 'SIMPLES NACIONAL - EXCESSO DE SUBLIMITE DA RECEITA BRUTA'), (3, 'REGIME NORMAL');
INSERT INTO empresa (idempresa, razaosocial, nomefantasia, cpfcnpj, inscestadual, telefone1, email,
                     cep, logradouro, numero, bairro, idmunicipio)
VALUES (1, 'QUENZA DEMONSTRAÇÃO LTDA', 'QUENZA DEMO', '11222333000181', '111111111111', '1133334444',
        'contato@example.com', '01001000', 'PRAÇA DA SÉ', '100', 'SÉ', 1);
INSERT INTO empresa_parametro (idempresa) VALUES (1);
INSERT INTO deposito (iddeposito, idempresa, descricao) VALUES (1, 1, 'DEPÓSITO PRINCIPAL');
INSERT INTO pdv_setor (idpdv_setor, idempresa, iddeposito, descricao) VALUES (1, 1, 1, 'LOJA');
INSERT INTO pdv_terminal (idpdv_terminal, idempresa, idpdv_setor, descricao) VALUES (1, 1, 1, 'CAIXA 01');
INSERT INTO perfil_acesso (idperfil_acesso, descricao) VALUES (1, 'ADMINISTRADOR');
UPDATE perfil_acesso SET ret_produtoacesso = 1, ret_produtocadastrar = 1, ret_produtocancelar = 1, ret_produto_preco = 1, ret_produto_estoque = 1, ret_pessoaacesso = 1, ret_pessoacadastrar = 1, ret_pessoacancelar = 1, ret_pessoa_credito = 1, ret_tab_usuacesso = 1, ret_tab_fisacesso = 1, ret_tab_finacesso = 1, ret_tab_parampdvacesso = 1, ret_tab_divacesso = 1, ret_fat_prevendaacesso = 1, ret_fat_prevendacadastrar = 1, ret_fat_prevendacancelar = 1, ret_fat_prevendadesconto = 1, ret_fat_prevendaaprovar = 1, pdv_cancelartef = 1, pdv_descontoitem = 1, pdv_cancelarvenda = 1, pdv_acesso = 1, pdv_abrircaixa = 1, pdv_encerrarcaixa = 1, pdv_suprircaixa = 1, pdv_saquecaixa = 1, ret_fat_trocadevolacesso = 1, ret_est_emacesso = 1, ret_est_invacesso = 1, ret_est_ajuacesso = 1, ret_est_transferencia = 1, ret_est_posacesso = 1, ret_fin_cpacesso = 1, ret_fin_cpcadastrar = 1, ret_fin_cpcanparc = 1, ret_fin_cpcanbaixa = 1, ret_fin_cpquitar = 1, ret_fin_cracesso = 1, ret_fin_crcadastrar = 1, ret_fin_crcanparc = 1, ret_fin_crcanbaixa = 1, ret_fin_crquitar = 1, ret_fin_cxacesso = 1, ret_fin_cxcadastrar = 1, ret_fin_cxcompensacao = 1, ret_fin_cxestorno = 1, ret_acesso = 1 WHERE idperfil_acesso = 1;
-- Demo password "admin" (README), kept as a salted hash.
INSERT INTO usuario (idusuario, login, senha, nome, nomered, admin, idperfil_acesso)
VALUES (1, 'Admin', 'pbkdf2-sha256$310000$UXVlbnphUERWZGVtbzAwMQ==$6gBPKO2LH+KMR7yIrp05OD/WVjFRdFje7wBTbP2Qoow=',
        'ADMINISTRADOR', 'ADMIN', 1, 1);
