namespace tubeslide_content_anchor {}
