#pragma once

// Resource ids shared by velunar.rc and the code.

// The program's icon: the first icon group, which Explorer shows for the exe.
#define IDI_VELUNAR 1
