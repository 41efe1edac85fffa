#pragma once

// Registers the game field's control classes with the control factory:
// "RifGameFieldControl" and "GameTimeCounter". Called once at start-up;
// calling it again changes nothing.
void RegisterGameFieldClasses();
