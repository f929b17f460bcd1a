-- Stored procedures, functions and views called by the program.
SET NAMES utf8mb4;

-- sale terminal: stock, credit, finance and numbering routines, product view and insert defaults

DELIMITER //

-- Server defaults of rows inserted with every column listed (the update objects send NULL for unset ones).
CREATE TRIGGER tg_movimento_bi BEFORE INSERT ON movimento FOR EACH ROW
BEGIN
  IF NEW.dtcadastro IS NULL THEN SET NEW.dtcadastro = sysdate(); END IF;
  IF NEW.dtemissao IS NULL THEN SET NEW.dtemissao = sysdate(); END IF;
  IF NEW.origempedido IS NULL THEN SET NEW.origempedido = 0; END IF;
  IF NEW.idstatusmovimento IS NULL THEN SET NEW.idstatusmovimento = 0; END IF;
  IF NEW.seqitem IS NULL THEN SET NEW.seqitem = 0; END IF;
END//

CREATE TRIGGER tg_movimento_produto_bi BEFORE INSERT ON movimento_produto FOR EACH ROW
BEGIN
  IF NEW.dtcadastro IS NULL THEN SET NEW.dtcadastro = sysdate(); END IF;
  IF NEW.estoquebaixado IS NULL THEN SET NEW.estoquebaixado = 0; END IF;
  IF NEW.flgimpresso IS NULL THEN SET NEW.flgimpresso = 0; END IF;
END//

CREATE TRIGGER tg_movimento_produto_combo_bi BEFORE INSERT ON movimento_produto_combo FOR EACH ROW
BEGIN
  IF NEW.estoquebaixado IS NULL THEN SET NEW.estoquebaixado = 0; END IF;
END//

CREATE TRIGGER tg_pdv_caixa_bi BEFORE INSERT ON pdv_caixa FOR EACH ROW
BEGIN
  IF NEW.dtcadastro IS NULL THEN SET NEW.dtcadastro = sysdate(); END IF;
  IF NEW.dtabertura IS NULL THEN SET NEW.dtabertura = sysdate(); END IF;
END//

CREATE TRIGGER tg_fin_lancvenda_bi BEFORE INSERT ON fin_lancvenda FOR EACH ROW
BEGIN
  IF NEW.cancelada IS NULL THEN SET NEW.cancelada = 0; END IF;
  IF NEW.dtcadastro IS NULL THEN SET NEW.dtcadastro = sysdate(); END IF;
END//

CREATE TRIGGER tg_fin_caixa_bi BEFORE INSERT ON fin_caixa FOR EACH ROW
BEGIN
  IF NEW.dtcadastro IS NULL THEN SET NEW.dtcadastro = sysdate(); END IF;
  IF NEW.estornado IS NULL THEN SET NEW.estornado = 0; END IF;
END//

CREATE TRIGGER tg_fin_lancamento_bi BEFORE INSERT ON fin_lancamento FOR EACH ROW
BEGIN
  IF NEW.dtcadastro IS NULL THEN SET NEW.dtcadastro = sysdate(); END IF;
  IF NEW.status IS NULL THEN SET NEW.status = 0; END IF;
END//

-- Collation weights of a text (the database's collation, which the product descriptions have too).
-- A description holds a text under that collation only where its weights hold the text's weights,
-- so a byte search in the weights never misses a row the collation finds.
CREATE FUNCTION fn_pesquisa_peso(ptexto TEXT) RETURNS BLOB DETERMINISTIC
  RETURN WEIGHT_STRING(ptexto)//

CREATE FUNCTION fn_produto_pesquisa(pdescricao VARCHAR(255), pdescricao_curta VARCHAR(255)) RETURNS VARBINARY(3000)
DETERMINISTIC
BEGIN
  DECLARE v BLOB DEFAULT CONCAT(nvl(fn_pesquisa_peso(pdescricao), ''), X'0000', nvl(fn_pesquisa_peso(pdescricao_curta), ''));
  RETURN CASE WHEN LENGTH(v) <= 3000 THEN v END;
END//

CREATE TRIGGER tg_produto_bi BEFORE INSERT ON produto FOR EACH ROW
BEGIN
  IF NEW.dtcadastro IS NULL THEN SET NEW.dtcadastro = sysdate(); END IF;
  SET NEW.codbarraspdv = nvl(nullif(TRIM(NEW.EAN), ''), NEW.codbarras);
  SET NEW.pesquisa = fn_produto_pesquisa(NEW.descricao, NEW.descricao_curta);
END//

CREATE TRIGGER tg_produto_bu BEFORE UPDATE ON produto FOR EACH ROW
BEGIN
  SET NEW.codbarraspdv = nvl(nullif(TRIM(NEW.EAN), ''), NEW.codbarras);
  SET NEW.pesquisa = fn_produto_pesquisa(NEW.descricao, NEW.descricao_curta);
END//

-- Rows rewritten with every column listed keep their flags when a column is sent empty.
CREATE TRIGGER tg_movimento_bu BEFORE UPDATE ON movimento FOR EACH ROW
BEGIN
  IF NEW.origempedido IS NULL THEN SET NEW.origempedido = nvl(OLD.origempedido, 0); END IF;
  IF NEW.idstatusmovimento IS NULL THEN SET NEW.idstatusmovimento = nvl(OLD.idstatusmovimento, 0); END IF;
  IF NEW.seqitem IS NULL THEN SET NEW.seqitem = nvl(OLD.seqitem, 0); END IF;
END//

CREATE TRIGGER tg_movimento_produto_bu BEFORE UPDATE ON movimento_produto FOR EACH ROW
BEGIN
  IF NEW.estoquebaixado IS NULL THEN SET NEW.estoquebaixado = nvl(OLD.estoquebaixado, 0); END IF;
  IF NEW.flgimpresso IS NULL THEN SET NEW.flgimpresso = nvl(OLD.flgimpresso, 0); END IF;
END//

CREATE TRIGGER tg_fin_lancvenda_bu BEFORE UPDATE ON fin_lancvenda FOR EACH ROW
BEGIN
  IF NEW.cancelada IS NULL THEN SET NEW.cancelada = nvl(OLD.cancelada, 0); END IF;
END//

-- Unit factor: how many control units one unit of the item holds (1 for the product's own unit).
CREATE FUNCTION fn_fator_unidade(pidproduto INT, pidest_unidade INT) RETURNS DECIMAL(15,4)
READS SQL DATA
BEGIN
  DECLARE vfator DECIMAL(15,4) DEFAULT NULL;
  IF pidest_unidade IS NULL THEN RETURN 1; END IF;
  IF EXISTS (SELECT 1 FROM produto WHERE idproduto = pidproduto AND idest_unidade = pidest_unidade) THEN
    RETURN 1;
  END IF;
  SELECT qtd_unidade_controle INTO vfator FROM produto_unid_conversao
   WHERE idproduto = pidproduto AND idest_unidade_equivalente = pidest_unidade LIMIT 1;
  RETURN IF(vfator IS NULL OR vfator = 0, 1, vfator);
END//

-- Changes one balance and writes its history row; the balance row is locked while it changes.
CREATE PROCEDURE sp_estoque_movimenta(pidproduto INT, piddeposito INT, pquantidade DECIMAL(15,4),
  ppreco_venda DECIMAL(15,4), plocal VARCHAR(100), phistorico VARCHAR(255), pidusuario INT,
  pidmovimento INT, pitem INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vsaldo DECIMAL(15,4) DEFAULT NULL;
  IF pidproduto IS NULL OR piddeposito IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Produto ou depósito não informado para a movimentação de estoque.';
  END IF;
  INSERT IGNORE INTO produto_deposito (iddeposito, idproduto, saldoestoque) VALUES (piddeposito, pidproduto, 0);
  SELECT saldoestoque INTO vsaldo FROM produto_deposito
   WHERE iddeposito = piddeposito AND idproduto = pidproduto FOR UPDATE;
  UPDATE produto_deposito
     SET saldoestoque = vsaldo + nvl(pquantidade, 0),
         local_deposito = IF(plocal IS NULL OR plocal = '', local_deposito, plocal)
   WHERE iddeposito = piddeposito AND idproduto = pidproduto;
  INSERT INTO produto_deposito_hist (iddeposito, idproduto, dtcadastro, idusuariocad, quantidade,
      saldoanterior, saldoatual, preco_venda, historico, idmovimento, item)
  VALUES (piddeposito, pidproduto, sysdate(), pidusuario, nvl(pquantidade, 0), vsaldo,
      vsaldo + nvl(pquantidade, 0), ppreco_venda, LEFT(phistorico, 255), pidmovimento, pitem);
END//

-- Stock of a document's items: -1 lowers what is not yet lowered and marks it; +1 gives back what is marked.
CREATE PROCEDURE sp_atualiza_estoque_mov(pidmovimento INT, phistorico VARCHAR(255), pidusuario INT, psinal INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vfim INT DEFAULT 0;
  DECLARE vitem INT;
  DECLARE vidproduto INT;
  DECLARE vqtde DECIMAL(15,4);
  DECLARE vpreco DECIMAL(15,4);
  DECLARE vcombo INT;
  DECLARE vdeposito INT;
  DECLARE citens CURSOR FOR
    SELECT mp.item, mp.idproduto, mp.qtde * fn_fator_unidade(mp.idproduto, mp.idest_unidade), mp.preco
      FROM movimento_produto mp JOIN produto p ON p.idproduto = mp.idproduto
     WHERE mp.idmovimento = pidmovimento
       AND ((psinal < 0 AND mp.estoquebaixado = 0 AND p.habestoque = 1)
         OR (psinal > 0 AND mp.estoquebaixado = 1))
     ORDER BY mp.item;
  DECLARE ccombos CURSOR FOR
    SELECT c.item, c.idproduto_combo, c.qtde, c.preco
      FROM movimento_produto_combo c
      JOIN movimento_produto mp ON mp.idmovimento = c.idmovimento AND mp.item = c.item
      JOIN produto p ON p.idproduto = mp.idproduto
      JOIN produto pc ON pc.idproduto = c.idproduto_combo
     WHERE c.idmovimento = pidmovimento
       AND ((psinal < 0 AND c.estoquebaixado = 0 AND p.habestoque_combinacoes = 1 AND pc.habestoque = 1)
         OR (psinal > 0 AND c.estoquebaixado = 1))
     ORDER BY c.item, c.idproduto_combo;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim = 1;

  IF psinal IS NULL OR psinal = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Sinal da movimentação de estoque inválido.';
  END IF;
  SELECT iddeposito INTO vdeposito FROM movimento WHERE idmovimento = pidmovimento FOR UPDATE;
  IF vfim = 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Movimento não encontrado para a movimentação de estoque.';
  END IF;

  OPEN citens;
  itens: LOOP
    FETCH citens INTO vitem, vidproduto, vqtde, vpreco;
    IF vfim = 1 THEN LEAVE itens; END IF;
    CALL sp_estoque_movimenta(vidproduto, vdeposito, SIGN(psinal) * vqtde, vpreco, NULL, phistorico,
                              pidusuario, pidmovimento, vitem);
    UPDATE movimento_produto SET estoquebaixado = IF(psinal < 0, 1, 0)
     WHERE idmovimento = pidmovimento AND item = vitem;
  END LOOP;
  CLOSE citens;

  SET vfim = 0;
  OPEN ccombos;
  combos: LOOP
    FETCH ccombos INTO vitem, vidproduto, vqtde, vpreco;
    IF vfim = 1 THEN LEAVE combos; END IF;
    CALL sp_estoque_movimenta(vidproduto, vdeposito, SIGN(psinal) * vqtde, vpreco, NULL, phistorico,
                              pidusuario, pidmovimento, vitem);
    UPDATE movimento_produto_combo SET estoquebaixado = IF(psinal < 0, 1, 0)
     WHERE idmovimento = pidmovimento AND item = vitem AND idproduto_combo = vidproduto;
  END LOOP;
  CLOSE ccombos;
END//

-- Eight-argument form: one removed item's quantity re-enters the deposit.
CREATE PROCEDURE sp_atualiza_estoque_mov_item(pidproduto INT, piddeposito INT, pquantidade DECIMAL(15,4),
  phistorico VARCHAR(255), pidusuario INT, pidmovimento INT, pitem INT, ppreco_venda DECIMAL(15,4))
MODIFIES SQL DATA
BEGIN
  CALL sp_estoque_movimenta(pidproduto, piddeposito, pquantidade, ppreco_venda, NULL, phistorico,
                            pidusuario, pidmovimento, pitem);
END//

CREATE PROCEDURE sp_atualiza_estoque_unit(pidproduto INT, piddeposito INT, pquantidade DECIMAL(15,4),
  ppreco_venda DECIMAL(15,4), plocal VARCHAR(100), phistorico VARCHAR(255), pidusuario INT)
MODIFIES SQL DATA
BEGIN
  CALL sp_estoque_movimenta(pidproduto, piddeposito, pquantidade, ppreco_venda, plocal, phistorico,
                            pidusuario, NULL, NULL);
END//

-- 1 when a document's own stock history still holds a movement (applied and not reversed).
CREATE FUNCTION fn_mov_estoque_movido(pidmovimento INT) RETURNS INT
READS SQL DATA
BEGIN
  RETURN IF(EXISTS (SELECT 1 FROM produto_deposito_hist WHERE idmovimento = pidmovimento
                     GROUP BY iddeposito, idproduto, item HAVING SUM(quantidade) <> 0), 1, 0);
END//

-- Document items applied to (1) or reversed from (2) the header's deposit. A reversal undoes what this
-- document's own stock history moved (a transfer's both sides), so a document whose stock was never
-- applied, or was already reversed, changes nothing; an application refuses a document already applied.
CREATE PROCEDURE sp_mov_atualiza_item_estoque(pidmovimento INT, pidusuario INT, patualizacancela INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vfim INT DEFAULT 0;
  DECLARE vitem INT;
  DECLARE vidproduto INT;
  DECLARE vqtde DECIMAL(15,4);
  DECLARE vdeposito INT;
  DECLARE vhist VARCHAR(255);
  DECLARE citens CURSOR FOR
    SELECT mp.item, mp.idproduto, mp.qtde * fn_fator_unidade(mp.idproduto, mp.idest_unidade)
      FROM movimento_produto mp
     WHERE mp.idmovimento = pidmovimento AND mp.idproduto IS NOT NULL
     ORDER BY mp.item;
  DECLARE cmovido CURSOR FOR
    SELECT h.iddeposito, h.idproduto, h.item, SUM(h.quantidade)
      FROM produto_deposito_hist h
     WHERE h.idmovimento = pidmovimento
     GROUP BY h.iddeposito, h.idproduto, h.item
    HAVING SUM(h.quantidade) <> 0
     ORDER BY h.item, h.idproduto, h.iddeposito;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim = 1;

  SELECT m.iddeposito, CONCAT(nvl(d.descricao, 'MOVIMENTO'), ' Nº ', LPAD(m.idmovimento, 6, '0'))
    INTO vdeposito, vhist
    FROM movimento m LEFT JOIN documento d ON d.iddocumento = m.iddocumento
   WHERE m.idmovimento = pidmovimento FOR UPDATE;
  IF vfim = 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Movimento não encontrado para a movimentação de estoque.';
  END IF;

  IF patualizacancela = 1 THEN
    IF fn_mov_estoque_movido(pidmovimento) = 1 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'O estoque deste movimento já foi atualizado.';
    END IF;
    OPEN citens;
    itens: LOOP
      FETCH citens INTO vitem, vidproduto, vqtde;
      IF vfim = 1 THEN LEAVE itens; END IF;
      CALL sp_estoque_movimenta(vidproduto, vdeposito, vqtde, NULL, NULL, vhist, pidusuario, pidmovimento, vitem);
    END LOOP;
    CLOSE citens;
  ELSE
    SET vhist = CONCAT('(CANCELADA) ', vhist);
    OPEN cmovido;
    movido: LOOP
      FETCH cmovido INTO vdeposito, vidproduto, vitem, vqtde;
      IF vfim = 1 THEN LEAVE movido; END IF;
      CALL sp_estoque_movimenta(vidproduto, vdeposito, -vqtde, NULL, NULL, vhist, pidusuario, pidmovimento, vitem);
    END LOOP;
    CLOSE cmovido;
  END IF;
END//

-- Transfer: the items leave the origin deposit and enter the target deposit, once.
CREATE PROCEDURE sp_mov_transf_estoque(pidmovimento INT, pidusuario INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vfim INT DEFAULT 0;
  DECLARE vitem INT;
  DECLARE vidproduto INT;
  DECLARE vqtde DECIMAL(15,4);
  DECLARE vdeposito INT;
  DECLARE vdestino INT;
  DECLARE vhist VARCHAR(255);
  DECLARE citens CURSOR FOR
    SELECT mp.item, mp.idproduto, mp.qtde * fn_fator_unidade(mp.idproduto, mp.idest_unidade)
      FROM movimento_produto mp
     WHERE mp.idmovimento = pidmovimento AND mp.idproduto IS NOT NULL
     ORDER BY mp.item;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim = 1;

  SELECT iddeposito, iddepositodestino, CONCAT('TRANSFERÊNCIA Nº ', LPAD(idmovimento, 6, '0'))
    INTO vdeposito, vdestino, vhist
    FROM movimento WHERE idmovimento = pidmovimento FOR UPDATE;
  IF vfim = 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Movimento não encontrado para a transferência.';
  END IF;
  IF vdestino IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Depósito de destino não informado.';
  END IF;
  IF fn_mov_estoque_movido(pidmovimento) = 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'O estoque deste movimento já foi atualizado.';
  END IF;

  OPEN citens;
  itens: LOOP
    FETCH citens INTO vitem, vidproduto, vqtde;
    IF vfim = 1 THEN LEAVE itens; END IF;
    CALL sp_estoque_movimenta(vidproduto, vdeposito, -vqtde, NULL, NULL, vhist, pidusuario, pidmovimento, vitem);
    CALL sp_estoque_movimenta(vidproduto, vdestino, vqtde, NULL, NULL, vhist, pidusuario, pidmovimento, vitem);
  END LOOP;
  CLOSE citens;
END//

-- Stock count: 1 sets each counted balance and concludes the count; 2 cancels it. Items left
-- uncounted keep their balance ("Zerar" is how a count says zero).
CREATE PROCEDURE sp_atualiza_inventario(pidmovimento INT, pidusuario INT, paprovacancela INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vfim INT DEFAULT 0;
  DECLARE vstatus INT;
  DECLARE vitem INT;
  DECLARE vidproduto INT;
  DECLARE vcontado DECIMAL(15,4);
  DECLARE vsaldo DECIMAL(15,4);
  DECLARE vdeposito INT;
  DECLARE vhist VARCHAR(255);
  DECLARE citens CURSOR FOR
    SELECT mp.item, mp.idproduto,
           nvl(mp.qtde_inventario, 0) * fn_fator_unidade(mp.idproduto, nvl(mp.idest_unidade_inventario, mp.idest_unidade))
      FROM movimento_produto mp
     WHERE mp.idmovimento = pidmovimento AND mp.idproduto IS NOT NULL AND mp.qtde_inventario IS NOT NULL
     ORDER BY mp.item;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim = 1;

  SELECT iddeposito, CONCAT('INVENTÁRIO Nº ', LPAD(idmovimento, 6, '0')), idstatusmovimento
    INTO vdeposito, vhist, vstatus
    FROM movimento WHERE idmovimento = pidmovimento FOR UPDATE;
  IF vfim = 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Inventário não encontrado.';
  END IF;
  -- a count is closed or cancelled once, also when two terminals press at the same time
  IF nvl(vstatus, 0) <> 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Este inventário já foi encerrado ou cancelado.';
  END IF;

  IF paprovacancela = 1 THEN
    OPEN citens;
    itens: LOOP
      FETCH citens INTO vitem, vidproduto, vcontado;
      IF vfim = 1 THEN LEAVE itens; END IF;
      INSERT IGNORE INTO produto_deposito (iddeposito, idproduto, saldoestoque) VALUES (vdeposito, vidproduto, 0);
      SELECT saldoestoque INTO vsaldo FROM produto_deposito
       WHERE iddeposito = vdeposito AND idproduto = vidproduto FOR UPDATE;
      UPDATE movimento_produto SET saldoestoque = vsaldo WHERE idmovimento = pidmovimento AND item = vitem;
      CALL sp_estoque_movimenta(vidproduto, vdeposito, vcontado - vsaldo, NULL, NULL, vhist, pidusuario,
                                pidmovimento, vitem);
    END LOOP;
    CLOSE citens;
    UPDATE movimento SET idstatusmovimento = 6, dtaprovacao = sysdate(), idusuarioaprovou = pidusuario
     WHERE idmovimento = pidmovimento;
  ELSE
    UPDATE movimento SET idstatusmovimento = 2, dtcancelamento = sysdate(), idusuariocancelou = pidusuario
     WHERE idmovimento = pidmovimento;
  END IF;
END//

-- Payables of a document: 1 creates one instalment per planned payment (movimento_pagto) unless
-- the document already has its payables (a received sale's own receivables do not count); 2 undoes
-- them: settled ones are reopened and their cash rows reversed, then the open ones are removed.
-- A settlement whose cash rows also paid instalments of another document is not undone here:
-- undoing it would reopen the other document's instalments too.
CREATE PROCEDURE sp_mov_geracontaspagar(pidmovimento INT, pidusuario INT, pgeracancela INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vfim INT DEFAULT 0;
  DECLARE vqtde INT DEFAULT 0;
  DECLARE vlanc INT;
  DECLARE cbaixadas CURSOR FOR
    SELECT idfin_lancamento FROM fin_lancamento
     WHERE idmovimento = pidmovimento AND operacao = 'CP' AND status = 1 ORDER BY idfin_lancamento;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim = 1;

  IF NOT EXISTS (SELECT 1 FROM movimento WHERE idmovimento = pidmovimento) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Movimento não encontrado para a geração do financeiro.';
  END IF;
  IF pgeracancela = 1 THEN
    IF NOT EXISTS (SELECT 1 FROM fin_lancamento WHERE idmovimento = pidmovimento AND operacao = 'CP' AND status <> 2) THEN
      SELECT COUNT(*) INTO vqtde FROM movimento_pagto WHERE idmovimento = pidmovimento;
      INSERT INTO fin_lancamento (idempresa, operacao, iddocumento, iddocumentofinanceiro, idcentro_custo,
          idfin_contagerencial, idmovimento, idmovimento_pagto, dtcadastro, idusuariocad, numerodoc, idpessoa,
          status, historico, idfin_formapagto, numparcela, qtdeparcela, dtvencimento, mesreferencia, valor)
      SELECT m.idempresa, 'CP', m.iddocumento, 1, m.idcentro_custo, m.idfin_contagerencial, m.idmovimento,
             p.idmovimento_pagto, sysdate(), pidusuario, m.nrodocumento, m.idpessoa, 0,
             LEFT(CONCAT(nvl(d.descricao, 'MOVIMENTO'), ' Nº ', nvl(m.nrodocumento, m.idmovimento)), 255),
             p.idfin_formapagto, nvl(p.numparcela, 1), vqtde, nvl(p.dtvencimento, CURDATE()),
             DATE_FORMAT(nvl(p.dtvencimento, CURDATE()), '%m/%Y'), p.valor
        FROM movimento m
        JOIN movimento_pagto p ON p.idmovimento = m.idmovimento
        LEFT JOIN documento d ON d.iddocumento = m.iddocumento
       WHERE m.idmovimento = pidmovimento
       ORDER BY p.numparcela, p.dtvencimento, p.idmovimento_pagto;
    END IF;
  ELSE
    IF EXISTS (SELECT 1 FROM fin_lancamento l
                 JOIN fin_lancamentocaixa lc ON lc.idfin_lancamento = l.idfin_lancamento
                 JOIN fin_caixa c ON c.idfin_caixa = lc.idfin_caixa AND c.estornado = 0
                 JOIN fin_lancamentocaixa lo ON lo.idfin_caixa = lc.idfin_caixa
                 JOIN fin_lancamento o ON o.idfin_lancamento = lo.idfin_lancamento
                WHERE l.idmovimento = pidmovimento AND l.operacao = 'CP' AND l.status = 1
                  AND nvl(o.idmovimento, 0) <> pidmovimento) THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Existem parcelas deste documento baixadas junto com parcelas de outros documentos. Estorne essas baixas antes de cancelar.';
    END IF;
    OPEN cbaixadas;
    baixadas: LOOP
      FETCH cbaixadas INTO vlanc;
      IF vfim = 1 THEN LEAVE baixadas; END IF;
      -- an earlier call may have reopened it already (settled by the same cash rows)
      IF EXISTS (SELECT 1 FROM fin_lancamento WHERE idfin_lancamento = vlanc AND status = 1) THEN
        CALL sp_lanc_cancelabaixa(vlanc, pidusuario);
      END IF;
    END LOOP;
    CLOSE cbaixadas;
    DELETE FROM fin_lancamento WHERE idmovimento = pidmovimento AND status = 0 AND operacao = 'CP';
  END IF;
END//

CREATE PROCEDURE sp_atualiza_contacredito(pidpessoa INT, pvalor DECIMAL(15,4), phistorico VARCHAR(255), pidusuario INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vsaldo DECIMAL(15,4) DEFAULT NULL;
  DECLARE vfim INT DEFAULT 0;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim = 1;
  SELECT saldocredito INTO vsaldo FROM pessoa WHERE idpessoa = pidpessoa FOR UPDATE;
  IF vfim = 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Cliente não encontrado para o crédito.';
  END IF;
  SET vsaldo = nvl(vsaldo, 0);
  UPDATE pessoa SET saldocredito = vsaldo + nvl(pvalor, 0) WHERE idpessoa = pidpessoa;
  INSERT INTO pessoa_credito_hist (idpessoa, dtcadastro, idusuariocad, valor, saldoanterior, saldoatual, historico)
  VALUES (pidpessoa, sysdate(), pidusuario, nvl(pvalor, 0), vsaldo, vsaldo + nvl(pvalor, 0), LEFT(phistorico, 255));
END//

-- One cash row reversed: marked and cancelled by a reversal row of operation 3 (entry) or 4 (exit).
CREATE PROCEDURE sp_caixa_estorno(pidfin_caixa INT, pidusuario INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vestornado INT DEFAULT NULL;
  DECLARE vvalor DECIMAL(15,4);
  DECLARE vfim INT DEFAULT 0;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim = 1;
  SELECT estornado, valor INTO vestornado, vvalor FROM fin_caixa WHERE idfin_caixa = pidfin_caixa FOR UPDATE;
  IF vfim = 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Lançamento de caixa não encontrado.';
  END IF;
  IF nvl(vestornado, 0) = 0 THEN
    UPDATE fin_caixa SET estornado = 1, dtestorno = sysdate(), idusuarioestorno = pidusuario
     WHERE idfin_caixa = pidfin_caixa;
    INSERT INTO fin_caixa (idempresa, dtcadastro, idfin_operacaocaixa, idcentro_custo, idusuariocad,
        idfin_formapagto, idfin_contacaixa, idfin_contagerencial, valor, historico, numerodoc,
        compensado, dtcompensado, idusuariocompensado, idpdv_caixa, estornado, dtestorno, idusuarioestorno,
        idfin_caixa_estornado)
    SELECT idempresa, sysdate(), IF(nvl(valor, 0) >= 0, 3, 4), idcentro_custo, pidusuario,
           idfin_formapagto, idfin_contacaixa, idfin_contagerencial, -nvl(valor, 0),
           LEFT(CONCAT('ESTORNO: ', nvl(historico, '')), 255), numerodoc,
           compensado, IF(compensado = 1, sysdate(), NULL), IF(compensado = 1, pidusuario, NULL),
           idpdv_caixa, 1, sysdate(), pidusuario, idfin_caixa
      FROM fin_caixa WHERE idfin_caixa = pidfin_caixa;
  END IF;
END//

-- Undo a settlement: the instalment and every one settled by the same cash rows reopen; those rows are
-- reversed; the open remainder row of a partial payment is removed.
CREATE PROCEDURE sp_lanc_cancelabaixa(pidfin_lancamento INT, pidusuario INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vfim INT DEFAULT 0;
  DECLARE vcaixa INT;
  DECLARE ccaixas CURSOR FOR
    SELECT DISTINCT lc.idfin_caixa FROM fin_lancamentocaixa lc
      JOIN fin_caixa c ON c.idfin_caixa = lc.idfin_caixa
     WHERE lc.idfin_lancamento = pidfin_lancamento AND c.estornado = 0;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim = 1;

  IF NOT EXISTS (SELECT 1 FROM fin_lancamento WHERE idfin_lancamento = pidfin_lancamento) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Parcela não encontrada.';
  END IF;
  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_cancelabaixa (idfin_caixa INT PRIMARY KEY) ENGINE=MEMORY;
  DELETE FROM tmp_cancelabaixa;
  OPEN ccaixas;
  caixas: LOOP
    FETCH ccaixas INTO vcaixa;
    IF vfim = 1 THEN LEAVE caixas; END IF;
    INSERT IGNORE INTO tmp_cancelabaixa VALUES (vcaixa);
  END LOOP;
  CLOSE ccaixas;

  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_cancelabaixa_lanc (idfin_lancamento INT PRIMARY KEY) ENGINE=MEMORY;
  DELETE FROM tmp_cancelabaixa_lanc;
  INSERT IGNORE INTO tmp_cancelabaixa_lanc VALUES (pidfin_lancamento);
  INSERT IGNORE INTO tmp_cancelabaixa_lanc
    SELECT lc.idfin_lancamento FROM fin_lancamentocaixa lc JOIN tmp_cancelabaixa t ON t.idfin_caixa = lc.idfin_caixa;

  -- The open amount of a partial payment lives on in its remainder row: once that row is paid,
  -- reopening the instalment in full would charge the paid part twice.
  IF EXISTS (SELECT 1 FROM fin_lancamento r JOIN tmp_cancelabaixa_lanc t ON t.idfin_lancamento = r.idfin_lancamento_ref
              WHERE r.status = 1) THEN
    DROP TEMPORARY TABLE IF EXISTS tmp_cancelabaixa;
    DROP TEMPORARY TABLE IF EXISTS tmp_cancelabaixa_lanc;
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A diferença desta baixa parcial já foi quitada. Desfaça primeiro a baixa da diferença.';
  END IF;

  UPDATE fin_lancamento l JOIN tmp_cancelabaixa_lanc t ON t.idfin_lancamento = l.idfin_lancamento
     SET l.status = 0, l.valorpago = NULL, l.dtpagto = NULL, l.idusuariopagto = NULL, l.pagtoparcial = NULL;
  -- The still open remainder of a partial payment goes, the instalment being open in full again:
  -- removed, or cancelled when a settlement of its own (since undone) refers to it.
  UPDATE fin_lancamento r JOIN tmp_cancelabaixa_lanc t ON t.idfin_lancamento = r.idfin_lancamento_ref
     SET r.status = 2, r.dtcancelamento = sysdate(), r.idusuariocancelou = pidusuario
   WHERE r.status = 0 AND EXISTS (SELECT 1 FROM fin_lancamentocaixa x WHERE x.idfin_lancamento = r.idfin_lancamento);
  DELETE r FROM fin_lancamento r JOIN tmp_cancelabaixa_lanc t ON t.idfin_lancamento = r.idfin_lancamento_ref
   WHERE r.status = 0;
  DROP TEMPORARY TABLE IF EXISTS tmp_cancelabaixa_lanc;

  SET vfim = 0;
  BEGIN
    DECLARE vfim2 INT DEFAULT 0;
    DECLARE cest CURSOR FOR SELECT idfin_caixa FROM tmp_cancelabaixa;
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim2 = 1;
    OPEN cest;
    est: LOOP
      FETCH cest INTO vcaixa;
      IF vfim2 = 1 THEN LEAVE est; END IF;
      CALL sp_caixa_estorno(vcaixa, pidusuario);
    END LOOP;
    CLOSE cest;
  END;
  DROP TEMPORARY TABLE IF EXISTS tmp_cancelabaixa;
END//

-- Next NFC-e batch of a company and environment; the counter row is locked by the update.
CREATE FUNCTION fn_lote_nf(pidempresa INT, pambiente INT) RETURNS INT
MODIFIES SQL DATA
BEGIN
  DECLARE vlote INT DEFAULT 0;
  INSERT INTO nf_lote (idempresa, ambiente, ultimolote) VALUES (pidempresa, pambiente, 1)
    ON DUPLICATE KEY UPDATE ultimolote = ultimolote + 1;
  SELECT ultimolote INTO vlote FROM nf_lote WHERE idempresa = pidempresa AND ambiente = pambiente;
  RETURN vlote;
END//

-- Next NFC-e number of a company, environment and series, recorded on the sale. The parameter row of the
-- company is locked, so two terminals never get the same number; the counter is the company's
-- nfce_sequencia (production, environment 1) or nfce_sequenciah (homologation).
CREATE FUNCTION fn_seq_nf(pidempresa INT, pambiente INT, plote INT, pidmovimento INT, pserie INT) RETURNS INT
MODIFIES SQL DATA
BEGIN
  DECLARE vseq INT DEFAULT NULL;
  DECLARE vfim INT DEFAULT 0;
  DECLARE vrepetido INT DEFAULT 0;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vfim = 1;
  DECLARE CONTINUE HANDLER FOR 1062 SET vrepetido = 1;
  IF pambiente = 1 THEN
    SELECT nvl(nfce_sequencia, 0) INTO vseq FROM empresa_parametro WHERE idempresa = pidempresa FOR UPDATE;
  ELSE
    SELECT nvl(nfce_sequenciah, 0) INTO vseq FROM empresa_parametro WHERE idempresa = pidempresa FOR UPDATE;
  END IF;
  IF vfim = 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Parâmetros da empresa não encontrados para a numeração da NFC-e.';
  END IF;
  -- numbers already handed out (a sequence set back by hand) are skipped: the key refuses them
  numerar: LOOP
    SET vseq = vseq + 1, vrepetido = 0;
    INSERT INTO nf_sequencia (idempresa, ambiente, serie, numero, lote, idmovimento, dtcadastro)
    VALUES (pidempresa, pambiente, nvl(pserie, 0), vseq, plote, pidmovimento, sysdate());
    IF vrepetido = 0 THEN LEAVE numerar; END IF;
  END LOOP;
  IF pambiente = 1 THEN
    UPDATE empresa_parametro SET nfce_sequencia = vseq WHERE idempresa = pidempresa;
  ELSE
    UPDATE empresa_parametro SET nfce_sequenciah = vseq WHERE idempresa = pidempresa;
  END IF;
  IF pidmovimento IS NOT NULL THEN
    UPDATE movimento SET nrodocumento = vseq, serie = pserie, lotenf = plote WHERE idmovimento = pidmovimento;
  END IF;
  RETURN vseq;
END//

-- Key of the product's current price-table row: the newest active row already in force.
CREATE FUNCTION fn_idproduto_tpreco(pidproduto INT) RETURNS INT
READS SQL DATA
BEGIN
  DECLARE vid INT DEFAULT NULL;
  SELECT idproduto_tpreco INTO vid FROM produto_tpreco
   WHERE idproduto = pidproduto AND ativo = 1 AND (dtvigencia IS NULL OR dtvigencia <= sysdate())
   ORDER BY nvl(dtvigencia, '1900-01-01') DESC, idproduto_tpreco DESC LIMIT 1;
  RETURN vid;
END//

CREATE FUNCTION fn_catalogo_pertence_setor(pidpdv_catalogo INT, pidpdv_setor INT) RETURNS INT
READS SQL DATA
BEGIN
  IF EXISTS (SELECT 1 FROM pdv_setor WHERE idpdv_setor = pidpdv_setor AND nvl(todocatalogo, 0) = 1) THEN
    RETURN 1;
  END IF;
  IF EXISTS (SELECT 1 FROM pdv_setor_catalogo WHERE idpdv_setor = pidpdv_setor AND idpdv_catalogo = pidpdv_catalogo) THEN
    RETURN 1;
  END IF;
  RETURN 0;
END//

-- The item's short name followed by its chosen combo parts, e.g. "COMBO 1 (1 X-BURGUER, 2 REFRIGERANTE)".
CREATE FUNCTION fn_combo_produto(pidmovimento INT, pitem INT) RETURNS VARCHAR(2000)
READS SQL DATA
BEGIN
  DECLARE vnome VARCHAR(255) DEFAULT NULL;
  DECLARE vpartes VARCHAR(1700) DEFAULT NULL;
  SELECT p.descricao_curta INTO vnome FROM movimento_produto mp JOIN produto p ON p.idproduto = mp.idproduto
   WHERE mp.idmovimento = pidmovimento AND mp.item = pitem;
  SELECT GROUP_CONCAT(CONCAT(TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(c.qtde AS CHAR))), ' ',
                             nvl(p.descricao_curta, p.descricao))
                      ORDER BY c.idpdv_combo_grupo, p.descricao_curta SEPARATOR ', ')
    INTO vpartes
    FROM movimento_produto_combo c JOIN produto p ON p.idproduto = c.idproduto_combo
   WHERE c.idmovimento = pidmovimento AND c.item = pitem;
  IF vpartes IS NULL OR vpartes = '' THEN RETURN vnome; END IF;
  RETURN CONCAT(nvl(vnome, ''), ' (', vpartes, ')');
END//

-- Copy of a product with a new name and sale price, its tax rules, packagings and combo groups.
CREATE FUNCTION fn_copia_produto(pidproduto INT, pdescricao VARCHAR(255), pidusuario INT, ppreco_venda DECIMAL(15,4))
RETURNS INT
MODIFIES SQL DATA
BEGIN
  DECLARE vnovo INT;
  IF NOT EXISTS (SELECT 1 FROM produto WHERE idproduto = pidproduto) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Produto não encontrado para a cópia.';
  END IF;
  INSERT INTO produto (idempresa, dtcadastro, idusuariocad, codreferencia, codfabricante, idclassificacao_produto,
      descricao, descricao_curta, idest_grupo_produto, idest_subgrupo_produto, idest_unidade, validade_dias,
      idfabricante_produto, idmarca_produto, habvenda, opcaocombo, preco_custo, preco_venda, qtd_min_atacado,
      perc_desc_atacado, perc_max_desconto, perc_desc_unit, obspreco, ncm, cest, habestoque,
      habestoque_combinacoes, habvenda_estnegativo, estoqueminimo, imagem, caracteristica, observacao, ativo,
      idpdv_catalogo, imppreparo, itemcomissao, tipoproduto)
  SELECT idempresa, sysdate(), pidusuario, codreferencia, codfabricante, idclassificacao_produto,
      TRIM(pdescricao), LEFT(TRIM(pdescricao), 255), idest_grupo_produto, idest_subgrupo_produto, idest_unidade,
      validade_dias, idfabricante_produto, idmarca_produto, habvenda, opcaocombo, preco_custo,
      nvl(ppreco_venda, preco_venda), qtd_min_atacado, perc_desc_atacado, perc_max_desconto, perc_desc_unit,
      obspreco, ncm, cest, habestoque, habestoque_combinacoes, habvenda_estnegativo, estoqueminimo, imagem,
      caracteristica, observacao, ativo, idpdv_catalogo, imppreparo, itemcomissao, tipoproduto
    FROM produto WHERE idproduto = pidproduto;
  SET vnovo = LAST_INSERT_ID();
  UPDATE produto SET codbarras = LPAD(vnovo, GREATEST(4, LENGTH(vnovo)), '0') WHERE idproduto = vnovo;
  INSERT INTO produto_imposto (idproduto, idimposto) SELECT vnovo, idimposto FROM produto_imposto WHERE idproduto = pidproduto;
  INSERT INTO produto_unid_conversao (idproduto, idest_unidade_equivalente, qtd_unidade_controle)
    SELECT vnovo, idest_unidade_equivalente, qtd_unidade_controle FROM produto_unid_conversao WHERE idproduto = pidproduto;
  INSERT INTO produto_combo_grupo (idproduto, idpdv_combo_grupo, qtd_escolha)
    SELECT vnovo, idpdv_combo_grupo, qtd_escolha FROM produto_combo_grupo WHERE idproduto = pidproduto;
  INSERT INTO produto_combo_grupo_item (idproduto, idpdv_combo_grupo, idproduto_item, quantidade, legenda_qtd,
      dtalterou, opcaopreco, preco_opcional)
    SELECT vnovo, idpdv_combo_grupo, idproduto_item, quantidade, legenda_qtd, sysdate(), opcaopreco, preco_opcional
      FROM produto_combo_grupo_item WHERE idproduto = pidproduto;
  RETURN vnovo;
END//

-- Weekday name of a date; option 1 gives the full name, any other value the three-letter one.
CREATE FUNCTION fn_NomeDiaSemana(pdata DATE, popcao INT) RETURNS VARCHAR(20)
DETERMINISTIC NO SQL
BEGIN
  DECLARE vdia INT;
  IF pdata IS NULL THEN RETURN NULL; END IF;
  SET vdia = DAYOFWEEK(pdata);
  IF popcao = 1 THEN
    RETURN ELT(vdia, 'Domingo', 'Segunda-feira', 'Terça-feira', 'Quarta-feira', 'Quinta-feira',
               'Sexta-feira', 'Sábado');
  END IF;
  RETURN ELT(vdia, 'Dom', 'Seg', 'Ter', 'Qua', 'Qui', 'Sex', 'Sáb');
END//

DELIMITER ;

-- One row per product with lookup names, unit symbol, PDV bar code and current prices. The wholesale
-- pair is given as qtd_min_atacado_p / desc_venda_atacado_p: callers put a running promotion over it.
CREATE VIEW vw_produto AS
SELECT p.idproduto, p.idempresa, p.dtcadastro, p.idusuariocad, p.codbarras, p.codreferencia, p.codfabricante,
       p.idclassificacao_produto, p.descricao, p.descricao_curta, p.idest_grupo_produto, p.idest_subgrupo_produto,
       p.idest_unidade, p.validade_dias, p.idfabricante_produto, p.idmarca_produto, p.habvenda, p.opcaocombo,
       p.preco_custo, p.perc_desc_atacado, p.perc_desc_unit, p.obspreco, p.EAN, p.ncm, p.cest,
       p.habestoque, p.habestoque_combinacoes, p.habvenda_estnegativo, p.estoqueminimo, p.imagem, p.caracteristica,
       p.observacao, p.ativo, p.dtalteracao, p.idusuarioalt, p.idpdv_catalogo, p.imppreparo, p.itemcomissao,
       p.tipoproduto, p.codbalanca,
       p.codbarraspdv,
       nvl(tp.preco_venda, p.preco_venda) AS preco_venda,
       nvl(tp.perc_max_desconto, p.perc_max_desconto) AS perc_max_desconto,
       ROUND(nvl(p.perc_desc_unit, 0) * nvl(tp.preco_venda, p.preco_venda) / 100, 4) AS desc_preco_venda,
       nvl(p.qtd_min_atacado, 0) AS qtd_min_atacado_p,
       ROUND(nvl(p.perc_desc_atacado, 0) * nvl(tp.preco_venda, p.preco_venda) / 100, 4) AS desc_venda_atacado_p,
       u.sigla_unidade, cl.descricao AS dcclassificacao, g.descricao AS dcgrupo, sg.descricao AS dcsubgrupo,
       c.descricao AS dccatalogo, f.descricao AS nmfabricante, m.descricao AS nmmarca,
       f.descricao AS dcfabricante, m.descricao AS dcmarca,
       CASE p.tipoproduto WHEN 1 THEN 'PRODUTO' WHEN 2 THEN 'TAXA DE SERVIÇO' ELSE 'OUTROS SERVIÇOS' END AS dctipoprod
  FROM produto p
  -- same rule as fn_idproduto_tpreco, written out so that the view does not depend on a routine
  LEFT JOIN produto_tpreco tp ON tp.idproduto_tpreco =
       (SELECT t.idproduto_tpreco FROM produto_tpreco t
         WHERE t.idproduto = p.idproduto AND t.ativo = 1 AND (t.dtvigencia IS NULL OR t.dtvigencia <= sysdate())
         ORDER BY nvl(t.dtvigencia, '1900-01-01') DESC, t.idproduto_tpreco DESC LIMIT 1)
  LEFT JOIN est_unidade u ON u.idest_unidade = p.idest_unidade
  LEFT JOIN classificacao_produto cl ON cl.idclassificacao_produto = p.idclassificacao_produto
  LEFT JOIN est_grupo_produto g ON g.idest_grupo_produto = p.idest_grupo_produto
  LEFT JOIN est_subgrupo_produto sg ON sg.idest_subgrupo_produto = p.idest_subgrupo_produto
  LEFT JOIN pdv_catalogo c ON c.idpdv_catalogo = p.idpdv_catalogo
  LEFT JOIN fabricante_produto f ON f.idfabricante_produto = p.idfabricante_produto
  LEFT JOIN marca_produto m ON m.idmarca_produto = p.idmarca_produto;
