-- Quenza PDV database schema (MariaDB 10.11). Tables arrive with the code that writes them.
SET NAMES utf8mb4;

-- application core: companies, sectors, terminals, users and their profiles
CREATE TABLE municipio (
  idmunicipio     INT AUTO_INCREMENT PRIMARY KEY,
  nomemunicipio   VARCHAR(100) NOT NULL,
  uf              CHAR(2),
  ibge_codigo     VARCHAR(7),
  codpais         INT DEFAULT 1058,
  ativo           TINYINT DEFAULT 1,
  dtcadastro      DATETIME DEFAULT CURRENT_TIMESTAMP,
  KEY ix_municipio_nome (nomemunicipio)
) ENGINE=InnoDB;

CREATE TABLE empresa (
  idempresa       INT AUTO_INCREMENT PRIMARY KEY,
  dtcadastro      DATETIME DEFAULT CURRENT_TIMESTAMP,
  razaosocial     VARCHAR(150) NOT NULL,
  nomefantasia    VARCHAR(150) NOT NULL,
  cpfcnpj         VARCHAR(14),
  inscestadual    VARCHAR(20),
  inscmunicipal   VARCHAR(20),
  idtipoempresa   INT DEFAULT 3,
  logo            MEDIUMBLOB,
  telefone1       VARCHAR(20),
  telefone2       VARCHAR(20),
  email           VARCHAR(255),
  cep             VARCHAR(8),
  logradouro      VARCHAR(150),
  numero          VARCHAR(20),
  bairro          VARCHAR(100),
  complemento     VARCHAR(150),
  idmunicipio     INT,
  respempresa     VARCHAR(150),
  ativo           TINYINT DEFAULT 1,
  dtalteracao     DATETIME,
  idusuarioalt    INT,
  KEY ix_empresa_municipio (idmunicipio)
) ENGINE=InnoDB;

-- One row per company, keyed by it. Its columns never repeat a column of empresa (the session
-- query joins the two with USING).
CREATE TABLE empresa_parametro (
  idempresa       INT NOT NULL PRIMARY KEY,
  cadcli_obrigatoriotel      TINYINT DEFAULT 0,
  cadcli_obrigatoriocpfcnpj  TINYINT DEFAULT 0,
  cadcli_obrigatoriosexo     TINYINT DEFAULT 0,
  cadcli_obrigatoriodtnasc   TINYINT DEFAULT 0,
  pdv_cupom_mensagem         VARCHAR(255),
  pdv_cupom_printpreview     TINYINT DEFAULT 0,
  pdv_cupom_exibecombo       TINYINT DEFAULT 0,
  pdv_cupom_cabecalho        TINYINT DEFAULT 1,
  pdv_cupom_via_estabelecimento TINYINT DEFAULT 0,
  pdv_cupom_via_cliente      TINYINT DEFAULT 1,
  pdv_cupom_logo             TINYINT DEFAULT 0,
  global_idfin_contagerencial INT,
  pdv_caixa_cabecalho        TINYINT DEFAULT 1,
  pdv_caixa_printpreview     TINYINT DEFAULT 0,
  pdv_caixa_logo             TINYINT DEFAULT 0,
  pdv_pedido_cabecalho       TINYINT DEFAULT 1,
  pdv_pedido_printpreview    TINYINT DEFAULT 0,
  idpessoapadrao             INT,
  pdv_mesa_exibeatendente    TINYINT DEFAULT 1,
  pdv_mesa_exibecliente      TINYINT DEFAULT 1,
  idproduto_couvert          INT,
  idproduto_servico          INT,
  idproduto_entrega          INT,
  idproduto_cartao           INT,
  global_autoabrirdados      TINYINT DEFAULT 0,
  nfce_serie                 INT DEFAULT 1,
  nfce_sequencia             INT DEFAULT 0,
  nfce_idcsc                 VARCHAR(10),
  nfce_csc                   VARCHAR(255),
  nfce_serieh                INT DEFAULT 1,
  nfce_sequenciah            INT DEFAULT 0,
  nfce_idcsch                VARCHAR(10),
  nfce_csch                  VARCHAR(255),
  nfe_serie                  INT DEFAULT 1,
  nfe_sequencia              INT DEFAULT 0,
  nfe_serieh                 INT DEFAULT 1,
  nfe_sequenciah             INT DEFAULT 0,
  nfce_versaodf              INT DEFAULT 3,
  nfce_versaoqrcode          INT DEFAULT 2,
  nf_ws_timeout              INT DEFAULT 20000,
  nf_ws_visualizarmsg        TINYINT DEFAULT 0,
  nf_ws_salvarsoap           TINYINT DEFAULT 0,
  nf_ws_tentativas           VARCHAR(10),
  nf_ws_intervalo            VARCHAR(10),
  nf_ws_aguardar             VARCHAR(10),
  nf_ws_ajustaraut           TINYINT DEFAULT 1,
  nf_webservice_ambiente     INT DEFAULT 2,
  nf_certificado_arquivopfx  MEDIUMBLOB,
  nf_certificado_senha       VARCHAR(255),
  nf_certificado_urlpfx      VARCHAR(255),
  nf_certificado_senhaurl    VARCHAR(255),
  tef_gp                     INT DEFAULT 0,
  tef_qrcode                 INT DEFAULT 0,
  tef_ImpressaoViaCliente    INT DEFAULT 0,
  tef_TransacaoPendente      INT DEFAULT 0,
  tef_TransacaoPendenteInicializacao INT DEFAULT 0,
  tef_ImprimirViaReduzida    TINYINT DEFAULT 0,
  tef_confirmarAutomaticamente TINYINT DEFAULT 0,
  tef_suportadesconto        TINYINT DEFAULT 0,
  tef_suportasaque           TINYINT DEFAULT 0,
  tef_habpixcarteira         TINYINT DEFAULT 0,
  email_host                 VARCHAR(150),
  email_port                 VARCHAR(10),
  email_user                 VARCHAR(150),
  email_pass                 VARCHAR(255),
  email_ssl                  TINYINT DEFAULT 0,
  email_tls                  TINYINT DEFAULT 0,
  email_from                 VARCHAR(255),
  nf_email_assunto           VARCHAR(255),
  nf_email_mensagem          TEXT,
  bal_etiquetaprefix         INT DEFAULT 2,
  bal_etiquetacasasd         INT DEFAULT 3,
  bal_opcaovalor             INT DEFAULT 1,
  idest_unidade_padrao       INT,
  dtalterou                  DATETIME,
  idusuarioalterou           INT
) ENGINE=InnoDB;

CREATE TABLE deposito (
  iddeposito      INT AUTO_INCREMENT PRIMARY KEY,
  idempresa       INT,
  descricao       VARCHAR(100) NOT NULL,
  ativo           TINYINT DEFAULT 1,
  dtcadastro      DATETIME DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB;

CREATE TABLE pdv_setor (
  idpdv_setor     INT AUTO_INCREMENT PRIMARY KEY,
  idempresa       INT,
  iddeposito      INT,
  idcentro_custo  INT,
  descricao       VARCHAR(100) NOT NULL,
  todocatalogo    TINYINT DEFAULT 1,
  ativo           TINYINT DEFAULT 1,
  idfin_contagerencial INT,
  baixarestoquevenda    TINYINT DEFAULT 1,
  baixarestoqueprevenda TINYINT DEFAULT 1,
  autotaxamesa    TINYINT DEFAULT 1,
  autotaxacomanda TINYINT DEFAULT 1,
  autotaxacouvert TINYINT DEFAULT 0,
  valorcouvert    DECIMAL(15,2) DEFAULT 0,
  dtcadastro      DATETIME DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB;

CREATE TABLE pdv_terminal (
  idpdv_terminal  INT AUTO_INCREMENT PRIMARY KEY,
  idempresa       INT,
  idpdv_setor     INT,
  descricao       VARCHAR(30) NOT NULL,
  hostlogou       VARCHAR(255),
  idusuariologou  INT,
  dthoralogou     DATETIME,
  ativo           TINYINT DEFAULT 1,
  dtcadastro      DATETIME DEFAULT CURRENT_TIMESTAMP,
  KEY ix_pdv_terminal_setor (idpdv_setor)
) ENGINE=InnoDB;

-- Each right is 1 when granted; null or 0 is no right.
CREATE TABLE perfil_acesso (
  idperfil_acesso INT AUTO_INCREMENT PRIMARY KEY,
  descricao       VARCHAR(100) NOT NULL,
  ativo           TINYINT DEFAULT 1,
  dtcadastro      DATETIME DEFAULT CURRENT_TIMESTAMP,
  ret_produtoacesso TINYINT DEFAULT 0, ret_produtocadastrar TINYINT DEFAULT 0,
  ret_produtocancelar TINYINT DEFAULT 0, ret_produto_preco TINYINT DEFAULT 0,
  ret_produto_estoque TINYINT DEFAULT 0,
  ret_pessoaacesso TINYINT DEFAULT 0, ret_pessoacadastrar TINYINT DEFAULT 0,
  ret_pessoacancelar TINYINT DEFAULT 0, ret_pessoa_credito TINYINT DEFAULT 0,
  ret_tab_usuacesso TINYINT DEFAULT 0, ret_tab_fisacesso TINYINT DEFAULT 0,
  ret_tab_finacesso TINYINT DEFAULT 0, ret_tab_parampdvacesso TINYINT DEFAULT 0,
  ret_tab_divacesso TINYINT DEFAULT 0,
  ret_fat_prevendaacesso TINYINT DEFAULT 0, ret_fat_prevendacadastrar TINYINT DEFAULT 0,
  ret_fat_prevendacancelar TINYINT DEFAULT 0, ret_fat_prevendadesconto TINYINT DEFAULT 0,
  ret_fat_prevendaaprovar TINYINT DEFAULT 0,
  pdv_cancelartef TINYINT DEFAULT 0, pdv_descontoitem TINYINT DEFAULT 0,
  pdv_cancelarvenda TINYINT DEFAULT 0, pdv_acesso TINYINT DEFAULT 0,
  pdv_abrircaixa TINYINT DEFAULT 0, pdv_encerrarcaixa TINYINT DEFAULT 0,
  pdv_suprircaixa TINYINT DEFAULT 0, pdv_saquecaixa TINYINT DEFAULT 0,
  ret_fat_trocadevolacesso TINYINT DEFAULT 0,
  ret_est_emacesso TINYINT DEFAULT 0, ret_est_invacesso TINYINT DEFAULT 0,
  ret_est_ajuacesso TINYINT DEFAULT 0, ret_est_transferencia TINYINT DEFAULT 0,
  ret_est_posacesso TINYINT DEFAULT 0,
  ret_fin_cpacesso TINYINT DEFAULT 0, ret_fin_cpcadastrar TINYINT DEFAULT 0,
  ret_fin_cpcanparc TINYINT DEFAULT 0, ret_fin_cpcanbaixa TINYINT DEFAULT 0,
  ret_fin_cpquitar TINYINT DEFAULT 0,
  ret_fin_cracesso TINYINT DEFAULT 0, ret_fin_crcadastrar TINYINT DEFAULT 0,
  ret_fin_crcanparc TINYINT DEFAULT 0, ret_fin_crcanbaixa TINYINT DEFAULT 0,
  ret_fin_crquitar TINYINT DEFAULT 0,
  ret_fin_cxacesso TINYINT DEFAULT 0, ret_fin_cxcadastrar TINYINT DEFAULT 0,
  ret_fin_cxcompensacao TINYINT DEFAULT 0, ret_fin_cxestorno TINYINT DEFAULT 0,
  ret_acesso TINYINT DEFAULT 0,
  lembrete_bkp TINYINT DEFAULT 0
) ENGINE=InnoDB;

CREATE TABLE atendente (
  idatendente     INT AUTO_INCREMENT PRIMARY KEY,
  idempresa       INT,
  dtcadastro      DATETIME DEFAULT CURRENT_TIMESTAMP,
  nome            VARCHAR(150) NOT NULL,
  nomered         VARCHAR(100),
  dtadmissao      DATE,
  cpfcnpj         VARCHAR(15),
  idfuncao_usuario INT,
  dtnascimento    DATE,
  telefone        VARCHAR(20),
  email           VARCHAR(255),
  foto            MEDIUMBLOB,
  ativo           TINYINT DEFAULT 1,
  observacao      VARCHAR(255),
  perc_comissao_mesacom DECIMAL(15,4) DEFAULT 0,
  flgentregador   TINYINT DEFAULT 0,
  perc_comissao_prod DECIMAL(15,4) DEFAULT 0
) ENGINE=InnoDB;

-- senha holds a salted PBKDF2 hash ("pbkdf2-sha256$..."), never the password itself.
CREATE TABLE usuario (
  idusuario       INT AUTO_INCREMENT PRIMARY KEY,
  dtcadastro      DATETIME DEFAULT CURRENT_TIMESTAMP,
  login           VARCHAR(10) NOT NULL,
  senha           VARCHAR(255),
  nome            VARCHAR(150) NOT NULL,
  nomered         VARCHAR(100),
  cpfcnpj         VARCHAR(15),
  idfuncao_usuario INT,
  dtnascimento    DATE,
  admin           TINYINT DEFAULT 0,
  telefone        VARCHAR(20),
  email           VARCHAR(255),
  foto            MEDIUMBLOB,
  dtaltsenha      DATETIME,
  dtvalidade      DATE,
  ativo           TINYINT DEFAULT 1,
  observacao      VARCHAR(255),
  idperfil_acesso INT,
  idatendente     INT,
  UNIQUE KEY ux_usuario_login (login)
) ENGINE=InnoDB;

-- sale terminal: sales, items, payments, cash sessions, products, stock and the finance rows a sale writes

CREATE TABLE pessoa (
  idpessoa INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  nome VARCHAR(150),
  nomefantasia VARCHAR(150),
  cpfcnpj VARCHAR(20),
  telefone1 VARCHAR(30),
  telefone2 VARCHAR(30),
  saldocredito DECIMAL(15,4) NOT NULL DEFAULT 0,
  ativo TINYINT NOT NULL DEFAULT 1,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB;

-- store-credit history written by sp_atualiza_contacredito
CREATE TABLE pessoa_credito_hist (
  idpessoa_credito_hist INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idpessoa INT NOT NULL,
  dtcadastro DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  idusuariocad INT,
  valor DECIMAL(15,4) NOT NULL,
  saldoanterior DECIMAL(15,4) NOT NULL,
  saldoatual DECIMAL(15,4) NOT NULL,
  historico VARCHAR(255),
  KEY ix_pessoa_credito_hist_pessoa (idpessoa)
) ENGINE=InnoDB;

CREATE TABLE est_unidade (
  idest_unidade INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100),
  sigla_unidade VARCHAR(6),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE est_grupo_produto (
  idest_grupo_produto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  descricao VARCHAR(100),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE est_subgrupo_produto (
  idest_subgrupo_produto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idest_grupo_produto INT,
  descricao VARCHAR(100),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE classificacao_produto (
  idclassificacao_produto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE fabricante_produto (
  idfabricante_produto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE marca_produto (
  idmarca_produto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE pdv_catalogo (
  idpdv_catalogo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  descricao VARCHAR(100),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE pdv_setor_catalogo (
  idpdv_setor INT NOT NULL,
  idpdv_catalogo INT NOT NULL,
  PRIMARY KEY (idpdv_setor, idpdv_catalogo)
) ENGINE=InnoDB;

CREATE TABLE produto (
  idproduto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP,
  idusuariocad INT,
  codbarras VARCHAR(50),
  codreferencia VARCHAR(50),
  codfabricante VARCHAR(50),
  idclassificacao_produto INT,
  descricao VARCHAR(255),
  descricao_curta VARCHAR(255),
  idest_grupo_produto INT,
  idest_subgrupo_produto INT,
  idest_unidade INT,
  validade_dias INT,
  idfabricante_produto INT,
  idmarca_produto INT,
  habvenda TINYINT DEFAULT 1,
  opcaocombo INT DEFAULT 1,
  preco_custo DECIMAL(15,4) DEFAULT 0,
  preco_venda DECIMAL(15,4) DEFAULT 0,
  qtd_min_atacado DECIMAL(15,4) DEFAULT 0,
  perc_desc_atacado DECIMAL(15,4) DEFAULT 0,
  perc_max_desconto DECIMAL(15,4) DEFAULT 100,
  perc_desc_unit DECIMAL(15,4) DEFAULT 0,
  obspreco VARCHAR(255),
  EAN VARCHAR(14),
  ncm VARCHAR(10),
  cest VARCHAR(10),
  habestoque TINYINT DEFAULT 0,
  habestoque_combinacoes TINYINT DEFAULT 0,
  habvenda_estnegativo TINYINT DEFAULT 1,
  estoqueminimo DECIMAL(15,4) DEFAULT 0,
  imagem LONGBLOB,
  caracteristica VARCHAR(255),
  observacao VARCHAR(500),
  ativo TINYINT NOT NULL DEFAULT 1,
  dtalteracao DATETIME,
  idusuarioalt INT,
  idpdv_catalogo INT,
  imppreparo TINYINT DEFAULT 1,
  itemcomissao TINYINT DEFAULT 1,
  tipoproduto INT DEFAULT 1,
  codbalanca VARCHAR(20),
  -- the barcode the till reads: EAN when filled, else codbarras (kept by the table's triggers)
  codbarraspdv VARCHAR(50),
  -- collation weights of both descriptions (kept by the table's triggers; NULL when too long): the
  -- till's text search compares bytes in this narrow index first, the descriptions only on the hits
  pesquisa VARBINARY(3000),
  KEY ix_produto_codbarras (codbarras),
  KEY ix_produto_codbarraspdv (codbarraspdv),
  KEY ix_produto_codreferencia (codreferencia),
  KEY ix_produto_pesquisa (pesquisa),
  KEY ix_produto_grupo (idest_grupo_produto),
  KEY ix_produto_subgrupo (idest_subgrupo_produto),
  KEY ix_produto_catalogo (idpdv_catalogo),
  KEY ix_produto_ean (EAN),
  KEY ix_produto_codbalanca (codbalanca)
) ENGINE=InnoDB;

-- price table: the current row of a product is the newest active one already in force
CREATE TABLE produto_tpreco (
  idproduto_tpreco INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idproduto INT NOT NULL,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP,
  idusuariocad INT,
  dtvigencia DATETIME,
  preco_venda DECIMAL(15,4),
  perc_max_desconto DECIMAL(15,4),
  ativo TINYINT NOT NULL DEFAULT 1,
  KEY ix_produto_tpreco_produto (idproduto)
) ENGINE=InnoDB;

CREATE TABLE produto_promocao (
  idproduto_promocao INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP,
  idusuariocad INT,
  descricao VARCHAR(255),
  idproduto INT NOT NULL,
  dthrinicio DATETIME,
  dthrfim DATETIME,
  qtd_min_atacado DECIMAL(15,4) DEFAULT 0,
  perc_desc_atacado DECIMAL(15,4) DEFAULT 0,
  ativo TINYINT NOT NULL DEFAULT 1,
  KEY ix_produto_promocao_produto (idproduto)
) ENGINE=InnoDB;

CREATE TABLE produto_imposto (
  idproduto INT NOT NULL,
  idimposto INT NOT NULL,
  PRIMARY KEY (idproduto, idimposto)
) ENGINE=InnoDB;

CREATE TABLE produto_unid_conversao (
  idproduto INT NOT NULL,
  idest_unidade_equivalente INT NOT NULL,
  qtd_unidade_controle DECIMAL(15,4) NOT NULL DEFAULT 1,
  PRIMARY KEY (idproduto, idest_unidade_equivalente)
) ENGINE=InnoDB;

CREATE TABLE pdv_combo_grupo (
  idpdv_combo_grupo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  descricao VARCHAR(100),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE produto_combo_grupo (
  idproduto INT NOT NULL,
  idpdv_combo_grupo INT NOT NULL,
  qtd_escolha INT DEFAULT 1,
  KEY ix_produto_combo_grupo (idproduto, idpdv_combo_grupo)
) ENGINE=InnoDB;

CREATE TABLE produto_combo_grupo_item (
  idproduto INT NOT NULL,
  idpdv_combo_grupo INT NOT NULL,
  idproduto_item INT NOT NULL,
  quantidade DECIMAL(15,4) DEFAULT 1,
  legenda_qtd VARCHAR(50),
  dtalterou DATETIME,
  opcaopreco INT DEFAULT 1,
  preco_opcional DECIMAL(15,4) DEFAULT 0,
  PRIMARY KEY (idproduto, idpdv_combo_grupo, idproduto_item)
) ENGINE=InnoDB;

CREATE TABLE produto_fornecedor (
  idpessoa INT NOT NULL,
  idproduto INT NOT NULL,
  codfornecedor VARCHAR(50),
  observacao VARCHAR(255),
  ordem_preferencia INT,
  idmovimento INT,
  item INT,
  KEY ix_produto_fornecedor (idproduto, idpessoa)
) ENGINE=InnoDB;

CREATE TABLE produto_deposito (
  iddeposito INT NOT NULL,
  idproduto INT NOT NULL,
  saldoestoque DECIMAL(15,4) NOT NULL DEFAULT 0,
  local_deposito VARCHAR(100),
  PRIMARY KEY (iddeposito, idproduto)
) ENGINE=InnoDB;

-- stock history: one row per balance change made by the stock routines
CREATE TABLE produto_deposito_hist (
  idproduto_deposito_hist INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  iddeposito INT NOT NULL,
  idproduto INT NOT NULL,
  dtcadastro DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  idusuariocad INT,
  quantidade DECIMAL(15,4) NOT NULL,
  saldoanterior DECIMAL(15,4) NOT NULL,
  saldoatual DECIMAL(15,4) NOT NULL,
  preco_venda DECIMAL(15,4),
  historico VARCHAR(255),
  idmovimento INT,
  item INT,
  KEY ix_produto_deposito_hist (iddeposito, idproduto, dtcadastro),
  KEY ix_produto_deposito_hist_mov (idmovimento)
) ENGINE=InnoDB;

CREATE TABLE movimento (
  idmovimento INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  iddocumento INT,
  idcentro_custo INT,
  iddeposito INT,
  iddepositodestino INT,
  idempresadestino INT,
  sequencia_controle INT,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP,
  idusuariocad INT,
  dtemissao DATETIME DEFAULT CURRENT_TIMESTAMP,
  nrodocumento VARCHAR(20),
  idpessoa INT,
  chavenf VARCHAR(44),
  datanf DATETIME,
  idnfmodelodoc INT,
  serie VARCHAR(5),
  lotenf INT,
  idcfop VARCHAR(5),
  idpessoa_transportador INT,
  valorfrete DECIMAL(15,4) DEFAULT 0,
  valorseguro DECIMAL(15,4) DEFAULT 0,
  subtotal DECIMAL(15,4) DEFAULT 0,
  acrescimo DECIMAL(15,4) DEFAULT 0,
  desconto DECIMAL(15,4) DEFAULT 0,
  total DECIMAL(15,4) DEFAULT 0,
  valorrecebido DECIMAL(15,4) DEFAULT 0,
  valortroco DECIMAL(15,4) DEFAULT 0,
  idstatusmovimento INT NOT NULL DEFAULT 0,
  dtaprovacao DATETIME,
  idusuarioaprovou INT,
  dtcancelamento DATETIME,
  idusuariocancelou INT,
  historico VARCHAR(1000),
  idmovimento_origem INT,
  idpdv_caixa INT,
  comprovante TEXT,
  nfcpfcnpj VARCHAR(20),
  movini INT,
  movfim INT,
  movbloqueio INT,
  movencerrarnf TINYINT DEFAULT 0,
  movgerarfinanceiro TINYINT DEFAULT 0,
  movgerarestoque TINYINT DEFAULT 0,
  pedidopagto VARCHAR(50),
  dtprevisaoentrega DATETIME,
  idfin_contagerencial INT,
  dtvalidade DATETIME,
  resp_nome VARCHAR(100),
  resp_telefone VARCHAR(30),
  resp_email VARCHAR(100),
  recibonf VARCHAR(30),
  motivonf VARCHAR(2000),
  statusnf INT,
  protocolonf VARCHAR(30),
  xmlnf LONGTEXT,
  msgnf VARCHAR(2000),
  contignf TINYINT DEFAULT 0,
  protocolonf_ant VARCHAR(30),
  chavenf_ant VARCHAR(44),
  nrodocumento_ant VARCHAR(20),
  statusnf_ant INT,
  canc_datanf DATETIME,
  canc_statusnf INT,
  canc_protocolonf VARCHAR(30),
  motivocancelou VARCHAR(255),
  transportar TINYINT DEFAULT 0,
  idatendente_transp INT,
  identrega_regiao INT,
  entrega_cep VARCHAR(10),
  entrega_idmunicipio INT,
  entrega_logradouro VARCHAR(150),
  entrega_numero VARCHAR(20),
  entrega_bairro VARCHAR(100),
  entrega_complemento VARCHAR(100),
  entrega_resp VARCHAR(100),
  codmesa VARCHAR(20),
  codcomanda VARCHAR(50),
  idusuariocaixa INT,
  dtbaixacaixa DATETIME,
  idpdv_setor INT,
  idatendente INT,
  nmcliente VARCHAR(150),
  origempedido INT NOT NULL DEFAULT 0,
  dtprevisaoinipreparo DATETIME,
  entrega_datasaida DATETIME,
  entrega_dataentrega DATETIME,
  statusmesa TINYINT,
  seqitem INT NOT NULL DEFAULT 0,
  -- the courier's paid commission (commission settlement)
  entrega_totalpagocomissao DECIMAL(15,4),
  entrega_idusuariopagoucomissao INT,
  entrega_dtpagocomissao DATETIME,
  KEY ix_movimento_empresa_doc (idempresa, iddocumento, idstatusmovimento),
  KEY ix_movimento_caixa (idpdv_caixa),
  KEY ix_movimento_origem (idmovimento_origem),
  KEY ix_movimento_mesa (idpdv_setor, codmesa),
  KEY ix_movimento_comanda (idempresa, codcomanda)
) ENGINE=InnoDB;

CREATE TABLE movimento_produto (
  idmovimento INT NOT NULL,
  item INT NOT NULL,
  idproduto INT,
  idest_unidade INT,
  preco DECIMAL(15,4) DEFAULT 0,
  qtde DECIMAL(15,4) DEFAULT 0,
  subtotal DECIMAL(15,4) DEFAULT 0,
  acrescimo DECIMAL(15,4) DEFAULT 0,
  desconto DECIMAL(15,4) DEFAULT 0,
  total DECIMAL(15,4) DEFAULT 0,
  codfornecedor VARCHAR(50),
  cst VARCHAR(3),
  idcfop VARCHAR(5),
  picms DECIMAL(15,4),
  pipi DECIMAL(15,4),
  idpessoa INT,
  idest_unidade_inventario INT,
  qtde_inventario DECIMAL(15,4),
  saldoestoque DECIMAL(15,4),
  local_deposito VARCHAR(100),
  observacao VARCHAR(255),
  custoatual DECIMAL(15,4),
  qtdeant DECIMAL(15,4),
  idusuariocad INT,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP,
  flgimpresso TINYINT NOT NULL DEFAULT 0,
  perc_comissao DECIMAL(15,4) DEFAULT 0,
  idatendente INT,
  estoquebaixado TINYINT NOT NULL DEFAULT 0,
  precooriginal DECIMAL(15,4),
  -- the attendant's paid commission of the item (commission settlement)
  totalpagocomissao DECIMAL(15,4),
  idusuariopagoucomissao INT,
  dtpagocomissao DATETIME,
  PRIMARY KEY (idmovimento, item),
  KEY ix_movimento_produto_produto (idproduto)
) ENGINE=InnoDB;

CREATE TABLE movimento_produto_combo (
  idmovimento INT NOT NULL,
  item INT NOT NULL,
  idproduto_combo INT NOT NULL,
  idpdv_combo_grupo INT,
  qtde DECIMAL(15,4) DEFAULT 0,
  preco DECIMAL(15,4) DEFAULT 0,
  total DECIMAL(15,4) DEFAULT 0,
  estoquebaixado TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (idmovimento, item, idproduto_combo)
) ENGINE=InnoDB;

CREATE TABLE movimento_pagto (
  idmovimento_pagto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idmovimento INT NOT NULL,
  valor DECIMAL(15,4) DEFAULT 0,
  idfin_formapagto INT,
  numparcela INT,
  dtvencimento DATE,
  dtpagamento DATE,
  observacao VARCHAR(255),
  KEY ix_movimento_pagto_mov (idmovimento)
) ENGINE=InnoDB;

CREATE TABLE movimento_rel (
  idmovimento1 INT NOT NULL,
  idmovimento2 INT NOT NULL,
  PRIMARY KEY (idmovimento1, idmovimento2)
) ENGINE=InnoDB;

-- NFC-e batch counter per company and environment (fn_lote_nf)
CREATE TABLE nf_lote (
  idempresa INT NOT NULL,
  ambiente INT NOT NULL,
  ultimolote INT NOT NULL DEFAULT 0,
  PRIMARY KEY (idempresa, ambiente)
) ENGINE=InnoDB;

-- every NFC-e number handed out by fn_seq_nf; the unique key makes a second hand-out impossible
CREATE TABLE nf_sequencia (
  idempresa INT NOT NULL,
  ambiente INT NOT NULL,
  serie INT NOT NULL,
  numero INT NOT NULL,
  lote INT,
  idmovimento INT,
  dtcadastro DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (idempresa, ambiente, serie, numero)
) ENGINE=InnoDB;

-- fiscal events of a company recorded by the terminals; tipo 1 is the voiding of a number range
CREATE TABLE nf_evento (
  idnf_evento INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT NOT NULL,
  dtevento DATETIME,
  idusuariocad INT,
  tipo INT NOT NULL,
  ano INT,
  modelo INT,
  serie INT,
  seqini INT,
  seqfim INT,
  justificativa VARCHAR(255),
  msgnf_ret VARCHAR(2000),
  protocolonf_ret VARCHAR(150),
  statusnf_ret INT,
  chavenf_ref VARCHAR(44),
  lotenf_ref INT,
  protocolonf_ref VARCHAR(150),
  cpfcnpj_ref VARCHAR(14),
  KEY ix_nf_evento_empresa (idempresa, tipo, modelo, serie)
) ENGINE=InnoDB;

CREATE TABLE fin_formapagto (
  idfin_formapagto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  descricao VARCHAR(100),
  tipo_primitivo INT,
  tipolanc VARCHAR(2),
  numdiasvenc INT DEFAULT 0,
  idfin_contacaixa INT,
  compensar TINYINT DEFAULT 0,
  hab_sangria_suprimento TINYINT DEFAULT 0,
  ordemrec INT DEFAULT 0,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE pdv_caixa (
  idpdv_caixa INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  idpdv_terminal INT,
  idusuario_operador INT,
  idusuario_operador_sub INT,
  idusuario_abertura INT,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP,
  dtabertura DATETIME DEFAULT CURRENT_TIMESTAMP,
  idusuario_encerramento INT,
  dtencerramento DATETIME,
  observacao_abertura VARCHAR(500),
  observacao_encerra VARCHAR(500),
  KEY ix_pdv_caixa_terminal (idpdv_terminal, idempresa)
) ENGINE=InnoDB;

CREATE TABLE pdv_caixa_apurado (
  idpdv_caixa INT NOT NULL,
  idfin_formapagto INT NOT NULL,
  total_sistema DECIMAL(15,4) DEFAULT 0,
  total_conferido DECIMAL(15,4) DEFAULT 0,
  qtd INT,
  PRIMARY KEY (idpdv_caixa, idfin_formapagto)
) ENGINE=InnoDB;

-- payment lines of a sale taken before it is received
CREATE TABLE fin_lancvenda (
  idmovimento INT NOT NULL,
  item INT NOT NULL,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP,
  idusuariocad INT,
  tipopagamento VARCHAR(2),
  valorpago DECIMAL(15,4) DEFAULT 0,
  idpagtointerno INT DEFAULT 0,
  idclienteinterno INT DEFAULT 0,
  codigoautorizacaotransacao VARCHAR(50),
  codigobandeirapadrao VARCHAR(20),
  nomeadministradora VARCHAR(100),
  qtdparcelas INT DEFAULT 0,
  bandeira VARCHAR(50),
  nsu VARCHAR(50),
  rede VARCHAR(100),
  numerodoc VARCHAR(50),
  chequecodigoagencia VARCHAR(20),
  chequecontacorrente VARCHAR(30),
  chequepredatado TINYINT DEFAULT 0,
  chequenomeemitente VARCHAR(100),
  chequetel VARCHAR(30),
  idbancointerno INT DEFAULT 0,
  confirmada TINYINT DEFAULT 1,
  cancelada TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (idmovimento, item)
) ENGINE=InnoDB;

CREATE TABLE fin_lancamento (
  idfin_lancamento INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  operacao VARCHAR(2),
  iddocumento INT,
  iddocumentofinanceiro INT,
  idcentro_custo INT,
  idfin_contagerencial INT,
  idmovimento INT,
  idmovimento_pagto INT,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP,
  idusuariocad INT,
  numerodoc VARCHAR(50),
  idpessoa INT,
  status INT NOT NULL DEFAULT 0,
  historico VARCHAR(255),
  idfin_formapagto INT,
  numparcela INT,
  qtdeparcela INT,
  dtvencimento DATE,
  mesreferencia VARCHAR(7),
  valor DECIMAL(15,4) DEFAULT 0,
  valorpago DECIMAL(15,4),
  dtpagto DATETIME,
  idusuariopagto INT,
  KEY ix_fin_lancamento_mov (idmovimento)
) ENGINE=InnoDB;

CREATE TABLE fin_caixa (
  idfin_caixa INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  dtcadastro DATETIME DEFAULT CURRENT_TIMESTAMP,
  idfin_operacaocaixa INT,
  idcentro_custo INT,
  idusuariocad INT,
  idfin_formapagto INT,
  idfin_contacaixa INT,
  idfin_contagerencial INT,
  valor DECIMAL(15,4) DEFAULT 0,
  historico VARCHAR(255),
  numerodoc VARCHAR(50),
  idcartaooperadora INT,
  idcartaobandeira INT,
  taxaadm DECIMAL(15,4),
  cartaonsu VARCHAR(50),
  CARTAOAUTORIZACAO VARCHAR(50),
  cheque_numero VARCHAR(50),
  cheque_idbanco INT,
  cheque_codigoagencia VARCHAR(20),
  cheque_digitoagencia VARCHAR(5),
  cheque_contacorrente VARCHAR(30),
  cheque_digitocc VARCHAR(5),
  cheque_predatado TINYINT,
  cheque_nomeemitente VARCHAR(100),
  cheque_tel VARCHAR(30),
  compensado TINYINT DEFAULT 0,
  dtcompensado DATETIME,
  idusuariocompensado INT,
  idpdv_caixa INT,
  idoperacaopdv INT,
  estornado TINYINT NOT NULL DEFAULT 0,
  dtestorno DATETIME,
  idusuarioestorno INT,
  idfin_caixa_estornado INT,
  KEY ix_fin_caixa_pdv_caixa (idpdv_caixa)
) ENGINE=InnoDB;

CREATE TABLE fin_lancamentocaixa (
  idfin_caixa INT NOT NULL,
  idfin_lancamento INT NOT NULL,
  PRIMARY KEY (idfin_caixa, idfin_lancamento),
  KEY ix_fin_lancamentocaixa_lanc (idfin_lancamento)
) ENGINE=InnoDB;

-- a payment form whose card, cheque and deposit data are typed on the payment screen
ALTER TABLE fin_formapagto ADD COLUMN IF NOT EXISTS hab_preenchimento_dados TINYINT DEFAULT 0;

CREATE TABLE documento (
  iddocumento INT NOT NULL PRIMARY KEY,
  descricao VARCHAR(100),
  idcentro_custo INT,
  idfin_contagerencial INT,
  gera_fin TINYINT DEFAULT 0,
  mov_estoque TINYINT DEFAULT 0
) ENGINE=InnoDB;

INSERT INTO documento (iddocumento, descricao, gera_fin, mov_estoque) VALUES
  (1, 'ORÇAMENTO', 0, 0), (2, 'PRÉ-VENDA', 0, 1), (4, 'VENDA PDV', 0, 1), (6, 'PEDIDO DE COMPRA', 0, 0),
  (13, 'TRANSFERÊNCIA', 0, 1), (14, 'INVENTÁRIO', 0, 1), (15, 'NOTA FISCAL DE ENTRADA', 1, 1),
  (16, 'ENTRADA DIVERSA', 1, 1), (18, 'DEVOLUÇÃO DE VENDA', 1, 1), (20, 'LANÇAMENTO FINANCEIRO', 1, 0);

-- registrations (lookup lists)
-- Tables of a sale sector and the tab tags of a company, as typed on the sale screen.
CREATE TABLE mesa (
  idmesa      INT AUTO_INCREMENT PRIMARY KEY,
  codmesa     VARCHAR(20) NOT NULL,
  idpdv_setor INT,
  ativo       TINYINT DEFAULT 1,
  KEY ix_mesa_codigo (codmesa, idpdv_setor)
) ENGINE=InnoDB;

CREATE TABLE mesa_reserva (
  idmesa_reserva  INT AUTO_INCREMENT PRIMARY KEY,
  codmesa         VARCHAR(20) NOT NULL,
  dtcadastro      DATETIME DEFAULT CURRENT_TIMESTAMP,
  idusuariocad    INT,
  idpessoa        INT,
  dthora          DATETIME NOT NULL,
  dthoraencerrado DATETIME,
  observacao      VARCHAR(255),
  KEY ix_mesa_reserva_mesa (codmesa, dthora)
) ENGINE=InnoDB;

CREATE TABLE tag_comanda (
  idtag_comanda INT AUTO_INCREMENT PRIMARY KEY,
  codcomanda    VARCHAR(50) NOT NULL,
  idempresa     INT,
  KEY ix_tag_comanda_codigo (codcomanda, idempresa)
) ENGINE=InnoDB;

CREATE TABLE funcao_usuario (
  idfuncao_usuario INT AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE unidade_federacao (
  uf CHAR(2) NOT NULL PRIMARY KEY,
  descricao VARCHAR(100),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE tipoempresa (
  idtipoempresa INT NOT NULL PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL
) ENGINE=InnoDB;

CREATE TABLE banco (
  idbanco INT AUTO_INCREMENT PRIMARY KEY,
  codpadrao VARCHAR(5),
  descricao VARCHAR(100) NOT NULL,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE fin_contacaixa (
  idfin_contacaixa INT AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  descricao VARCHAR(150) NOT NULL,
  conta_idbanco INT,
  conta_codigoagencia VARCHAR(20),
  conta_digitoagencia VARCHAR(5),
  conta_contacorrente VARCHAR(30),
  conta_digitocc VARCHAR(5),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE cartaooperadora (
  idcartaooperadora INT AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE cartaooperadora_taxa (
  idcartaooperadora_taxa INT AUTO_INCREMENT PRIMARY KEY,
  idcartaooperadora INT NOT NULL,
  deparcela INT NOT NULL DEFAULT 1,
  ateparcela INT NOT NULL DEFAULT 1,
  valor DECIMAL(15,4) DEFAULT 0,
  KEY ix_cartaooperadora_taxa (idcartaooperadora)
) ENGINE=InnoDB;

CREATE TABLE cartaobandeira (
  idcartaobandeira INT AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL,
  clisitefcred VARCHAR(20),
  clisitefdeb VARCHAR(20),
  pgwebcred VARCHAR(20),
  pgwebdeb VARCHAR(20),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE cfop (
  idcfop VARCHAR(5) NOT NULL PRIMARY KEY,
  descricao VARCHAR(255) NOT NULL,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE imposto (
  idimposto INT AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(150) NOT NULL,
  uf CHAR(2),
  operacao CHAR(1),
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE categoria_cliente (
  idcategoria_cliente INT AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE centro_custo (
  idcentro_custo INT AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  descricao VARCHAR(150) NOT NULL,
  sinteticoanalitico INT DEFAULT 2,
  padrao TINYINT NOT NULL DEFAULT 0,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE fin_contagerencial (
  idfin_contagerencial INT AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(150) NOT NULL,
  tipolanc VARCHAR(2),
  sinteticoanalitico INT DEFAULT 2,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE documentofinanceiro (
  iddocumentofinanceiro INT AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE nfmodelodoc (
  idnfmodelodoc INT NOT NULL PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

CREATE TABLE statusmovimento (
  idstatusmovimento INT NOT NULL PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL
) ENGINE=InnoDB;

INSERT INTO statusmovimento (idstatusmovimento, descricao) VALUES
  (0, 'ABERTO'), (1, 'APROVADO'), (2, 'CANCELADO'), (5, 'PRÉ-CONTA'), (6, 'CONCLUÍDO'), (7, 'DEVOLVIDO');

CREATE TABLE entrega_regiao (
  identrega_regiao INT AUTO_INCREMENT PRIMARY KEY,
  idempresa INT,
  descricao VARCHAR(100) NOT NULL,
  taxa DECIMAL(15,4) DEFAULT 0,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

-- columns the lists read; IF NOT EXISTS so that the registration windows may bring them as well
ALTER TABLE deposito ADD COLUMN IF NOT EXISTS padrao TINYINT NOT NULL DEFAULT 0;
ALTER TABLE fin_formapagto ADD COLUMN IF NOT EXISTS iddocumentofinanceiro INT;
ALTER TABLE pessoa
  ADD COLUMN IF NOT EXISTS razaosocial VARCHAR(150),
  ADD COLUMN IF NOT EXISTS tipopessoa CHAR(1) DEFAULT 'F',
  ADD COLUMN IF NOT EXISTS pessoa_clientefornecedor CHAR(1) DEFAULT 'G',
  ADD COLUMN IF NOT EXISTS pessoa_vinculo CHAR(1),
  ADD COLUMN IF NOT EXISTS codmatricula VARCHAR(30),
  ADD COLUMN IF NOT EXISTS rg VARCHAR(30),
  ADD COLUMN IF NOT EXISTS limiteconta DECIMAL(15,4) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS idusuariocad INT,
  ADD COLUMN IF NOT EXISTS dtclientedesde DATE,
  ADD COLUMN IF NOT EXISTS ende1_cep VARCHAR(8),
  ADD COLUMN IF NOT EXISTS ende1_endereco VARCHAR(150),
  ADD COLUMN IF NOT EXISTS ende1_numero VARCHAR(20),
  ADD COLUMN IF NOT EXISTS ende1_bairro VARCHAR(100),
  ADD COLUMN IF NOT EXISTS ende1_complemento VARCHAR(150),
  ADD COLUMN IF NOT EXISTS ende1_idmunicipio INT;

-- registrations: the columns and tables the registration windows edit
ALTER TABLE unidade_federacao ADD COLUMN IF NOT EXISTS codibge VARCHAR(20);
ALTER TABLE banco ADD COLUMN IF NOT EXISTS ISPB VARCHAR(10);
ALTER TABLE est_unidade ADD COLUMN IF NOT EXISTS unid_tributada VARCHAR(6);
ALTER TABLE deposito
  ADD COLUMN IF NOT EXISTS cep VARCHAR(8),
  ADD COLUMN IF NOT EXISTS logradouro VARCHAR(150),
  ADD COLUMN IF NOT EXISTS numero VARCHAR(20),
  ADD COLUMN IF NOT EXISTS bairro VARCHAR(100),
  ADD COLUMN IF NOT EXISTS complemento VARCHAR(150),
  ADD COLUMN IF NOT EXISTS cidade VARCHAR(255),
  ADD COLUMN IF NOT EXISTS uf VARCHAR(10),
  ADD COLUMN IF NOT EXISTS email VARCHAR(255),
  ADD COLUMN IF NOT EXISTS telefone1 VARCHAR(20),
  ADD COLUMN IF NOT EXISTS telefone2 VARCHAR(20),
  ADD COLUMN IF NOT EXISTS respcontato VARCHAR(150);
ALTER TABLE centro_custo ADD COLUMN IF NOT EXISTS codigo VARCHAR(20);
ALTER TABLE fin_contagerencial ADD COLUMN IF NOT EXISTS codigo VARCHAR(20);
ALTER TABLE fin_formapagto
  ADD COLUMN IF NOT EXISTS maxparcelas INT DEFAULT 0,
  ADD COLUMN IF NOT EXISTS hab_preenchimento_dados TINYINT DEFAULT 0,
  ADD COLUMN IF NOT EXISTS gerarnfe TINYINT DEFAULT 1;
ALTER TABLE imposto
  ADD COLUMN IF NOT EXISTS idcfop VARCHAR(5),
  ADD COLUMN IF NOT EXISTS ICMS_CST VARCHAR(3),
  ADD COLUMN IF NOT EXISTS PIS_CST VARCHAR(3),
  ADD COLUMN IF NOT EXISTS COFINS_CST VARCHAR(3),
  ADD COLUMN IF NOT EXISTS IPI_CST VARCHAR(3),
  ADD COLUMN IF NOT EXISTS ICMS_pICMS DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pMVAST DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pRedBCST DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pICMSST DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pRedBC DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pCredSN DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pFCPST DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pST DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pFCPSTRet DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pRedBCEfet DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMS_pICMSEfet DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMSUFDest_pFCPUFDest DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMSUFDest_pICMSUFDest DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMSUFDest_pICMSInter DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ICMSUFDest_pICMSInterPart DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS PIS_pPIS DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS PISST_pPis DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS COFINS_pCOFINS DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS COFINSST_pCOFINS DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS IPI_pIPI DECIMAL(15,4) DEFAULT 0;
ALTER TABLE pessoa
  ADD COLUMN IF NOT EXISTS idcategoria_cliente INT,
  ADD COLUMN IF NOT EXISTS dtnascimento DATE,
  ADD COLUMN IF NOT EXISTS inscestadual VARCHAR(20),
  ADD COLUMN IF NOT EXISTS inscmunicipal VARCHAR(20),
  ADD COLUMN IF NOT EXISTS email VARCHAR(255),
  ADD COLUMN IF NOT EXISTS respcontato VARCHAR(150),
  ADD COLUMN IF NOT EXISTS ende2_cep VARCHAR(8),
  ADD COLUMN IF NOT EXISTS ende2_endereco VARCHAR(150),
  ADD COLUMN IF NOT EXISTS ende2_numero VARCHAR(20),
  ADD COLUMN IF NOT EXISTS ende2_bairro VARCHAR(100),
  ADD COLUMN IF NOT EXISTS ende2_complemento VARCHAR(150),
  ADD COLUMN IF NOT EXISTS ende2_idmunicipio INT,
  ADD COLUMN IF NOT EXISTS ende2_telefone1 VARCHAR(30),
  ADD COLUMN IF NOT EXISTS ende2_telefone2 VARCHAR(30),
  ADD COLUMN IF NOT EXISTS ende2_respcontato VARCHAR(150),
  ADD COLUMN IF NOT EXISTS identrega_regiao INT,
  ADD COLUMN IF NOT EXISTS foto MEDIUMBLOB,
  ADD COLUMN IF NOT EXISTS observacao TEXT,
  ADD COLUMN IF NOT EXISTS sexo CHAR(1),
  ADD COLUMN IF NOT EXISTS estadocivil VARCHAR(20),
  ADD COLUMN IF NOT EXISTS nacionalidade VARCHAR(50),
  ADD COLUMN IF NOT EXISTS naturalidade VARCHAR(50),
  ADD KEY IF NOT EXISTS ix_pessoa_cpfcnpj (cpfcnpj);

CREATE TABLE pessoa_contabancaria (
  idpessoa_contabancaria INT AUTO_INCREMENT PRIMARY KEY,
  idpessoa INT NOT NULL,
  idbanco INT,
  codigoagencia VARCHAR(20),
  digitoagencia VARCHAR(5),
  contacorrente VARCHAR(30),
  digitocc VARCHAR(5),
  ativo TINYINT NOT NULL DEFAULT 1,
  KEY ix_pessoa_contabancaria (idpessoa)
) ENGINE=InnoDB;

-- a row is identified by the tax it refers to and its code
CREATE TABLE cst (
  ref INT,
  cst VARCHAR(3) NOT NULL,
  descricao VARCHAR(255),
  tipo VARCHAR(4),
  ativo TINYINT NOT NULL DEFAULT 1,
  UNIQUE KEY ux_cst (ref, cst)
) ENGINE=InnoDB;

CREATE TABLE natureza_operacao (
  idnatureza_operacao INT AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(255) NOT NULL,
  ativo TINYINT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

-- finance: charges, cancellation and partial payment of an instalment; the cash-book columns of
-- movement date, cheque print data and transfers between accounts and companies
ALTER TABLE fin_lancamento
  ADD COLUMN IF NOT EXISTS dtemissao DATETIME,
  ADD COLUMN IF NOT EXISTS dtcancelamento DATETIME,
  ADD COLUMN IF NOT EXISTS idusuariocancelou INT,
  ADD COLUMN IF NOT EXISTS juros DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS multa DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS acrescimo DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto DECIMAL(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS idfin_lancamento_ref INT,
  ADD COLUMN IF NOT EXISTS codbarras VARCHAR(100),
  ADD COLUMN IF NOT EXISTS pagtoparcial TINYINT,
  ADD COLUMN IF NOT EXISTS observacao VARCHAR(500),
  ADD KEY IF NOT EXISTS ix_fin_lancamento_lista (idempresa, operacao, status),
  ADD KEY IF NOT EXISTS ix_fin_lancamento_ref (idfin_lancamento_ref);

-- rows of the sale terminal carry no movement date of their own: they moved when written
ALTER TABLE fin_caixa
  ADD COLUMN IF NOT EXISTS dtbaixa DATETIME DEFAULT CURRENT_TIMESTAMP,
  ADD COLUMN IF NOT EXISTS CARTAOTID VARCHAR(50),
  ADD COLUMN IF NOT EXISTS cheque_nominal VARCHAR(150),
  ADD COLUMN IF NOT EXISTS cheque_praca VARCHAR(100),
  ADD COLUMN IF NOT EXISTS cheque_chequeimpresso TINYINT DEFAULT 0,
  ADD COLUMN IF NOT EXISTS idfin_caixa2 INT,
  ADD COLUMN IF NOT EXISTS idempresa2 INT,
  ADD COLUMN IF NOT EXISTS idempresatransf INT,
  ADD COLUMN IF NOT EXISTS idfin_contacaixatransf INT,
  ADD KEY IF NOT EXISTS ix_fin_caixa_baixa (idempresa, dtbaixa);

-- operations of the cash book; `sinal` is the sign applied to a manual entry's value
CREATE TABLE IF NOT EXISTS fin_operacaocaixa (
  idfin_operacaocaixa INT NOT NULL PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL,
  sinal INT NOT NULL DEFAULT 1
) ENGINE=InnoDB;

INSERT IGNORE INTO fin_operacaocaixa (idfin_operacaocaixa, descricao, sinal) VALUES
  (1, 'RECEBIMENTO DE CONTAS', 1), (2, 'PAGAMENTO DE CONTAS', -1),
  (3, 'ESTORNO DE ENTRADA', -1), (4, 'ESTORNO DE SAÍDA', 1),
  (5, 'ENTRADA DIVERSA', 1), (6, 'SAÍDA DIVERSA', -1),
  (7, 'TRANSFERÊNCIA - ENTRADA', 1), (8, 'TRANSFERÊNCIA - SAÍDA', -1);
