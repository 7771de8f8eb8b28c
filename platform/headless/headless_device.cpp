// Placeholder until the headless device lands.
