#pragma once

// Registers the ten house-ad unit templates (five kinds, portrait and
// landscape) at their resource paths, for the house-ad component to find.
void RegisterHouseAdTemplates();
