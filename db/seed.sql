-- Demo data: company, sector, deposit, terminal and the user "Admin" (demo values only).
SET NAMES utf8mb4;
