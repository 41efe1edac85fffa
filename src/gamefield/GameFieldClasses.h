#pragma once

// Registers the game field's control classes with the control factory:
// "RifGameFieldControl", "GameTimeCounter", "GamePanelControl" and the
// result screen "RifGameFieldStatistic". Called once at start-up;
// calling it again changes nothing.
void RegisterGameFieldClasses();
