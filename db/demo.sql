-- Demonstration catalogue of the till (loaded by scripts/db.sh reset after the seed, never into
-- the tests' template): units, catalogues, products, one of them sold by weight with scale
-- labels, payment forms and a cash operator without supervisor rights (login "caixa", password
-- "caixa"; demo values only).
SET NAMES utf8mb4;

INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES
  (1, 'UN', 'UNIDADE'), (2, 'KG', 'QUILOGRAMA');
INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (1, 'BEBIDAS'), (2, 'MERCEARIA'), (3, 'FRIOS');
INSERT INTO fin_contacaixa (idfin_contacaixa, idempresa, descricao) VALUES (1, 1, 'CAIXA DA LOJA');
INSERT INTO fin_formapagto (idfin_formapagto, idempresa, descricao, tipo_primitivo, tipolanc, idfin_contacaixa,
                            hab_sangria_suprimento, ordemrec) VALUES
  (1, 1, 'DINHEIRO', 1, 'AM', 1, 1, 1),
  (2, 1, 'CARTÃO DE DÉBITO', 4, 'CR', 1, 1, 2),
  (3, 1, 'CARTÃO DE CRÉDITO', 3, 'CR', 1, 1, 3),
  (4, 1, 'PIX', 5, 'CR', 1, 1, 4);
INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo,
                     idpdv_catalogo, habvenda, EAN, codbarras, codbalanca, perc_max_desconto) VALUES
  (1, 'PRODUTO DIVERSO', 'DIVERSOS', 1, 1.00, 0, NULL, 0, NULL, '1', NULL, 0),
  (101, 'REFRIGERANTE COLA LATA 350ML', 'REFRI COLA LATA', 1, 5.50, 2.80, 1, 1, '7891000100103', '101', NULL, 10),
  (102, 'ÁGUA MINERAL SEM GÁS 500ML', 'ÁGUA MINERAL 500ML', 1, 2.50, 0.90, 1, 1, '7896000001052', '102', NULL, 10),
  (103, 'ARROZ BRANCO TIPO 1 5KG', 'ARROZ 5KG', 1, 24.90, 17.50, 2, 1, '7893500001034', '103', NULL, 5),
  (104, 'FEIJÃO CARIOCA 1KG', 'FEIJÃO 1KG', 1, 8.79, 5.10, 2, 1, '7896100001040', '104', NULL, 5),
  (105, 'QUEIJO MUSSARELA FATIADO', 'QUEIJO MUSSARELA KG', 2, 49.90, 28.00, 3, 1, NULL, '105', '000105', 5),
  (106, 'PRESUNTO COZIDO FATIADO', 'PRESUNTO KG', 2, 39.90, 22.00, 3, 1, NULL, '106', '000106', 5);
-- Fiscal data so that a demo sale can be issued as an NFC-e (state, CFOP, one tax rule, NCMs).
INSERT INTO unidade_federacao (uf, descricao) VALUES ('SP', 'SÃO PAULO');
INSERT INTO cfop (idcfop, descricao) VALUES ('5102', 'VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS');
INSERT INTO imposto (idimposto, descricao, uf, operacao, ativo, idcfop, ICMS_CST, ICMS_pICMS, ICMS_pMVAST,
                     ICMS_pRedBCST, ICMS_pICMSST, PIS_CST, PIS_pPIS, COFINS_CST, COFINS_pCOFINS) VALUES
  (1, 'SAÍDA SP TRIBUTADO 18%', 'SP', 'S', 1, '5102', '00', 18, 0, 0, 0, '01', 1.65, '01', 7.6);
UPDATE produto SET ncm = CASE idproduto WHEN 101 THEN '22021000' WHEN 102 THEN '22011000' WHEN 103 THEN '10063021'
                                        WHEN 104 THEN '07133319' WHEN 105 THEN '04061010' ELSE '16024900' END
 WHERE idproduto > 100;
INSERT INTO produto_imposto (idproduto, idimposto) SELECT idproduto, 1 FROM produto WHERE idproduto > 100;
INSERT INTO produto_deposito (iddeposito, idproduto, saldoestoque, local_deposito) VALUES
  (1, 101, 240, 'GELADEIRA 1'), (1, 102, 120, 'GELADEIRA 1'), (1, 103, 40, 'CORREDOR 2'),
  (1, 104, 60, 'CORREDOR 2'), (1, 105, 12.5, 'BALCÃO FRIOS'), (1, 106, 8, 'BALCÃO FRIOS');

INSERT INTO perfil_acesso (idperfil_acesso, descricao, pdv_acesso) VALUES (2, 'OPERADOR DE CAIXA', 1);
INSERT INTO usuario (idusuario, login, senha, nome, nomered, idperfil_acesso)
VALUES (2, 'caixa', 'pbkdf2-sha256$310000$UXVlbnphUERWY2FpeGEwMQ==$ueBQA506Q/KSfrJGyNYwt65/9bBFvB3Hg4PtzF9lBGc=',
        'OPERADOR DE CAIXA', 'CAIXA', 2);

-- A restaurant's side of the demonstration: tables 01 to 08 of the sector, tab tags 1 to 20,
-- two waiters (the operator "caixa" serves as the first, 10 % on served items), and the service
-- and cover-charge products with the sector's cover price.
INSERT INTO mesa (codmesa, idpdv_setor) VALUES
  ('01', 1), ('02', 1), ('03', 1), ('04', 1), ('05', 1), ('06', 1), ('07', 1), ('08', 1);
INSERT INTO tag_comanda (codcomanda, idempresa) VALUES
  ('1', 1), ('2', 1), ('3', 1), ('4', 1), ('5', 1), ('6', 1), ('7', 1), ('8', 1), ('9', 1), ('10', 1),
  ('11', 1), ('12', 1), ('13', 1), ('14', 1), ('15', 1), ('16', 1), ('17', 1), ('18', 1), ('19', 1), ('20', 1);
INSERT INTO atendente (idatendente, idempresa, nome, nomered, perc_comissao_mesacom) VALUES
  (1, 1, 'JOÃO DA SILVA', 'JOÃO', 10), (2, 1, 'MARIA SOUZA', 'MARIA', 10);
UPDATE usuario SET idatendente = 1 WHERE idusuario = 2;
INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo,
                     habvenda, codbarras, itemcomissao, perc_max_desconto) VALUES
  (190, 'TAXA DE SERVIÇO DO GARÇOM', 'SERVIÇO 10%', 1, 0, 0, 1, '190', 0, 0),
  (191, 'COUVERT ARTÍSTICO', 'COUVERT ARTÍSTICO', 1, 0, 0, 1, '191', 0, 0);
UPDATE produto SET itemcomissao = 0 WHERE idproduto IN (1, 103, 104, 105, 106);
UPDATE empresa_parametro SET idproduto_servico = 190, idproduto_couvert = 191, idest_unidade_padrao = 1
 WHERE idempresa = 1;
UPDATE pdv_setor SET valorcouvert = 15.00, autotaxamesa = 1 WHERE idpdv_setor = 1;

-- Deliveries: three regions with their fees, a delivery person, a regular client known by phone
-- with his address, and the delivery-fee product the orders are charged with.
INSERT INTO entrega_regiao (identrega_regiao, idempresa, descricao, taxa) VALUES
  (1, 1, 'CENTRO', 5.00), (2, 1, 'JARDIM AMÉRICA', 7.50), (3, 1, 'ZONA RURAL', 15.00);
INSERT INTO atendente (idatendente, idempresa, nome, nomered, flgentregador) VALUES
  (3, 1, 'CARLOS PEREIRA', 'CARLOS MOTOBOY', 1);
INSERT INTO pessoa (idempresa, nome, razaosocial, nomefantasia, tipopessoa, pessoa_clientefornecedor, telefone1,
                    ende1_cep, ende1_endereco, ende1_numero, ende1_bairro, identrega_regiao) VALUES
  (1, 'ANTÔNIO FERREIRA', 'ANTÔNIO FERREIRA', 'ANTÔNIO FERREIRA', 'F', 'C', '11987654321',
   '01310100', 'RUA DAS ACÁCIAS', '120', 'JARDIM AMÉRICA', 2);
INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo,
                     habvenda, codbarras, itemcomissao, perc_max_desconto) VALUES
  (192, 'TAXA DE ENTREGA', 'TAXA DE ENTREGA', 1, 0, 0, 1, '192', 0, 0);
UPDATE empresa_parametro SET idproduto_entrega = 192 WHERE idempresa = 1;
