#pragma once
// Plugs the report-parameter pages of the general PDV dialog into the core's opener
// (ABRIRDIALOGREL): billing and rankings, the product list and the product labels.
void LIGARDIALOGOSRELATORIO();
