SetPrivateProfileString('Program Options','Volume Music','40')
SetPrivateProfileString('Language','Text','de_DE')
SETPRIVATEPROFILESTRING("language", "TEXT", "pl_PL") -- a comment
