-- Quenza PDV database schema (MariaDB 10.11). Tables arrive with the code that writes them.
SET NAMES utf8mb4;
