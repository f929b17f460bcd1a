-- Stored procedures, functions and views called by the program.
SET NAMES utf8mb4;
